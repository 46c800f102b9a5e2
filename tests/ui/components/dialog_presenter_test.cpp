#include "ui/components/dialog_presenter.h"

#include <gtest/gtest.h>

namespace sorlen::ui::components {
namespace {

TEST(ErrorTextTest, APersonReadsTheStepsInSpanishNotTheLibrarysText) {
  const base::Error lost("Could not obtain client encoding: not connected.", base::ErrorKind::Database);
  const base::Error refused("saldo insuficiente", base::ErrorKind::InvalidInput);
  struct Case {
    const char* what;
    base::Error error;
    const char* shown;
  };
  const Case kCases[] = {
      {"library text under two steps",
       base::Error::Wrap(base::Error::Wrap(lost, "error al crear la transacción"), "error al crear la Transacción"),
       "error al crear la Transacción"},
      {"library text alone", lost, "no se pudo completar la operación en la base de datos"},
      {"the program's own reason", base::Error::Wrap(refused, "error al crear la Transacción"),
       "error al crear la Transacción: saldo insuficiente"},
      {"outcome unknown",
       base::Error::Wrap(base::Error::WrapAs(lost, "commit outcome unknown", base::ErrorKind::OutcomeUnknown),
                         "error al crear la Transacción"),
       "No se pudo confirmar si se guardó. Revise la lista antes de volver a ingresarlo."},
  };
  for (const auto& c : kCases) EXPECT_EQ(ErrorText(c.error).toStdString(), c.shown) << c.what;
}

}  // namespace
}  // namespace sorlen::ui::components
