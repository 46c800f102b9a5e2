// A sale stored while its attachment could not be put in place is shown saved, with the
// warning of what is missing, never as a failed save that a cashier would enter again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ledger_dialogs.h"
#include "ui/sale_dialog_fixture.h"

namespace sorlen::ui {
namespace {

const QString kWarning = QStringLiteral(
    "Advertencia: La transacción se guardó, pero el adjunto no: no se pudo mover el adjunto a su lugar: el nombre "
    "elegido es una carpeta");

class SaveWarningTest : public testing::SaleDialogTest {
 protected:
  // The scanned receipt the cashier attaches, and whose copy then finds a folder in its place.
  void AttachBlockedScan(SaleFormDialog* form, std::int64_t id) {
    const auto scan = dir_.Path() / "escaneos" / "factura.pdf";
    testing::WriteFile(scan, "%PDF-1.4 escaneo");
    BlockAttachment(id, "factura.pdf");
    files_->open_answer = QString::fromStdString(scan.string());
    form->AttachmentButton()->click();
  }

  std::vector<QString> Seen() const {
    std::vector<QString> seen;
    for (const auto& s : presenter_->seen) seen.push_back(s.title + QStringLiteral(": ") + s.text);
    return seen;
  }

  testing::ScopedFilePrompts files_;
};

TEST_F(SaveWarningTest, ASaleStoredWithoutItsAttachmentIsShownSavedWithTheWarning) {
  LoginAs("dueno", "Admin");
  const std::int64_t id = NextTransactionId();
  auto* entry = OpenSaleEntry();
  ASSERT_NE(entry, nullptr);
  AddLine(entry, QStringLiteral("Almuerzo ejecutivo"), QStringLiteral("1"), QStringLiteral("10.00"));
  ChooseCategory(entry, QStringLiteral("Ventas Restaurante"));
  AttachBlockedScan(entry, id);
  presenter_->seen.clear();
  presenter_->answers.push_back(false);  // "Cerrar" at the invoice offer
  Save(entry);

  // The sale is stored: the warning comes first, then invoicing is offered as after any sale.
  EXPECT_EQ(Seen(), (std::vector<QString>{kWarning, QStringLiteral("Transacción Creada: La venta se registró "
                                                                    "exitosamente.\n¿Desea emitir la factura "
                                                                    "electrónica al SRI en este momento?")}));
  EXPECT_EQ(presenter_->seen.front().kind, testing::RecordingPresenter::Kind::kInformation);
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "1");
  EXPECT_EQ(Scalar("SELECT description FROM transactions WHERE id = " + S(id)), "Almuerzo ejecutivo");
  EXPECT_EQ(reloads_, 1);

  // The same for an edit that attaches a new file.
  auto* edit = OpenSaleEdit(id);
  ASSERT_NE(edit, nullptr);
  AddLine(edit, QStringLiteral("Jugo natural"), QStringLiteral("1"), QStringLiteral("2.00"));
  AttachBlockedScan(edit, id);
  presenter_->seen.clear();
  Save(edit);
  EXPECT_EQ(Seen(), std::vector<QString>{kWarning});
  EXPECT_EQ(Scalar("SELECT description FROM transactions WHERE id = " + S(id)), "Almuerzo ejecutivo, Jugo natural");
  EXPECT_EQ(reloads_, 1);
}

}  // namespace
}  // namespace sorlen::ui
