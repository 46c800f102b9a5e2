// Pictures of the voucher, the emission prompt, the verdicts and the void form.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/custom_dialog.h"
#include "ui/components/transaction/emission_handler.h"
#include "ui/invoicing_fixture.h"

namespace sorlen::ui {
namespace {

using application::service::testing::Returned;
using testing::WaitUntil;

// These tests bring up the voucher, the emission prompt, the verdict and the void form, and hand
// each window to Save, which writes a picture of it. SetUp prepares what they share: the dark
// theme, a configured issuer, a logged-in user and the customer whose id the sales are made for.
// Receipts reach their states through the real service with answers queued beforehand, while the
// verdicts are drawn from receipts built in memory. A dialog is dismissed before the next one is
// opened, and the theme belongs to the application, so it has to be put back afterwards.
class VoucherScreensTest : public testing::InvoicingDesktopTest {
 protected:
  void SetUp() override {
    ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
    ConfigureIssuer();
    LoginAs("dueno", "Admin");
    customer_ = NewCustomer("1712345678");
  }
  // The theme is set on qApp and outlives the test. Restoring it in the destructor also covers a
  // test that stopped at a failed ASSERT while the light variant was on.
  ~VoucherScreensTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // A failed ASSERT returns from this helper only: the failure is recorded and the calling test
  // goes on.
  void Save(QWidget* window, const QString& name) {
    ASSERT_NE(window, nullptr) << name.toStdString();
    ASSERT_TRUE(testing::WindowExposed(window));
    testing::Settle(50);
    EXPECT_TRUE(testing::SaveScreen(window, name));
  }

  std::int64_t customer_ = 0;
};

TEST_F(VoucherScreensTest, VouchersOfAnAuthorizedAPendingAndARejectedSale) {
  const std::int64_t authorized = AuthorizedSale(customer_);
  Run("UPDATE transactions SET remission_guide = '001-001-000000123', payment_term = 30, payment_time_unit = 'dias' "
      "WHERE id = " + S(authorized));
  const std::int64_t pending = ReceivedSale(customer_, "Venta pendiente de autorización");
  const std::int64_t rejected = NewSale(customer_, "Venta con datos erróneos");
  sri.QueueReception({Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML [fechaEmision]")});
  ASSERT_FALSE(backend_.sri->EmitirFactura(base::Context::Background(), rejected, Password()));
  // The e-mail goes out in the background after the authorization. Waiting for the stored flag,
  // "t" being how PostgreSQL writes true, keeps the pictures from depending on how far the
  // delivery has got.
  ASSERT_TRUE(WaitUntil([&] { return Scalar("SELECT email_sent FROM electronic_receipts WHERE transaction_id = " +
                                            S(authorized)) == "t"; }));
  struct Shot {
    std::int64_t id;
    const char* name;
  };
  // Two variants by three sales give six pictures, from voucher_authorized_dark to
  // voucher_rejected_light. The theme is applied before the voucher is built.
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    for (const Shot& shot : {Shot{authorized, "authorized"}, Shot{pending, "pending"}, Shot{rejected, "rejected"}}) {
      QDialog* voucher = OpenVoucher(shot.id);
      ASSERT_NE(voucher, nullptr);
      // Asked for at 900 x 800, it stays within the laptop screen, "Cerrar" included.
      QPushButton* close = components::DismissButton(voucher);
      ASSERT_TRUE(testing::WindowExposed(voucher));
      EXPECT_EQ(close->text(), QStringLiteral("Cerrar"));
      const QRect available = voucher->screen()->availableGeometry();
      // The button's own origin is mapped to screen coordinates, because availableGeometry is
      // measured on the screen and not within the dialog.
      EXPECT_TRUE(available.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size()))) << shot.name;
      EXPECT_TRUE(available.contains(voucher->frameGeometry())) << shot.name;
      Save(voucher, QStringLiteral("voucher_%1_%2")
                        .arg(QString::fromUtf8(shot.name), variant == kLightVariant ? "light" : "dark"));
      Dismiss(voucher);
      testing::Settle();
    }
  }
}

TEST_F(VoucherScreensTest, ThePromptAndEachVerdict) {
  const std::int64_t sale = NewSale(customer_);
  QDialog* voucher = OpenVoucher(sale);
  ASSERT_NE(voucher, nullptr);
  Button(voucher, "emitInvoiceButton")->click();
  Save(WaitForDialog(QStringLiteral("emissionPrompt")), QStringLiteral("emission_prompt"));
  // The prompt is cancelled once pictured, so this sale is never emitted.
  presenter_->OpenDialog(QStringLiteral("emissionPrompt"))->reject();
  Dismiss(voucher);

  // The handler is called directly, so a verdict can be shown for a status without a stored sale
  // or an answer from the authority.
  auto handler =
      components::transaction::NewEmissionHandler(ui_.mainWindow, ui_.services.TxService, ui_.services.SriService, {});
  struct Case {
    const char* status;
    const char* name;
  };
  for (const Case& c : {Case{"AUTORIZADO", "authorized"}, Case{"EN PROCESO", "in_process"},
                        Case{"DEVUELTA", "rejected"}, Case{"EN REVISION", "unknown"}}) {
    domain::Transaction tx;
    domain::ElectronicReceipt receipt;
    receipt.SRIStatus = c.status;
    receipt.AccessKey = "1712202601179001122300110010020000000011234567811";
    receipt.SRIMessage = "ARCHIVO NO CUMPLE ESTRUCTURA XML [fechaEmision]";
    tx.ElectronicReceipt = receipt;
    // The callback captures this flag by reference; it is read after Dismiss, which shows that
    // closing the verdict ran the callback.
    bool dismissed = false;
    handler->ShowSRIFeedback(tx, [&dismissed] { dismissed = true; });
    QDialog* verdict = WaitForDialog(QStringLiteral("sriVerdict"));
    Save(verdict, QStringLiteral("verdict_%1").arg(QString::fromUtf8(c.name)));
    Dismiss(verdict);
    EXPECT_TRUE(dismissed) << c.status;
    testing::Settle();
  }
}

TEST_F(VoucherScreensTest, TheVoidForm) {
  const std::int64_t sale = AuthorizedSale(customer_);
  ui_.openVoidDialog(sale);
  Save(WaitForDialog(QStringLiteral("sriVoidForm")), QStringLiteral("void_credit_note_form"));
}

}  // namespace
}  // namespace sorlen::ui
