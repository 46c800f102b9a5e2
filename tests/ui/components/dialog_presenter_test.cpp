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

TEST(ErrorTextTest, OutsideWordsNeverReachThePerson) {
  const base::Error curl("Could not resolve host: api.resend.com", base::ErrorKind::External);
  const base::Error openssl("mac verify failure", base::ErrorKind::External);
  const base::Error explained =
      base::Error::WrapAs(base::Error::Wrap(openssl, "failed to decode pkcs12"),
                          "la contraseña del certificado no es correcta", base::ErrorKind::CertificatePassword);
  struct Case {
    const char* what;
    base::Error error;
    const char* shown;
  };
  const Case kCases[] = {
      {"put into Spanish below a step", base::Error::Wrap(explained, "error técnico al firmar"),
       "error técnico al firmar: la contraseña del certificado no es correcta"},
      {"library words under a step (the safety net)",
       base::Error::Wrap(base::Error::Wrap(curl, "failed to send"), "no se pudo enviar el correo"),
       "no se pudo enviar el correo"},
      {"library words kept under the same text with a kind",
       base::Error::Wrap(base::Error::WrapAs(curl, curl.Message(), base::ErrorKind::Network), "error al enviar"),
       "error al enviar"},
      {"library words alone", openssl, "no se pudo completar la operación"},
      {"Spanish over the system's words", base::Explain("/x: No such file or directory", "el archivo no existe"),
       "el archivo no existe"},
  };
  for (const auto& c : kCases) {
    const std::string shown = ErrorText(c.error).toStdString();
    EXPECT_EQ(shown, c.shown) << c.what;
    for (const char* word : {"resolve host", "mac verify", "pkcs12", "No such", "failed"}) {
      EXPECT_EQ(shown.find(word), std::string::npos) << c.what << ": " << word;
    }
  }
}

}  // namespace
}  // namespace sorlen::ui::components
