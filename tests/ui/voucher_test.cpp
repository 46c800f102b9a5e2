// The voucher over the real database, emitting through the loopback authority.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QTableView>
#include <cstdio>

#include "support/screenshots.h"
#include "support/shown_text.h"
#include "ui/keyboard_keys.h"
#include "ui/invoicing_fixture.h"
#include "ui/transaction_table_model.h"

namespace sorlen::ui {
namespace {

using application::service::testing::Authorized;
using application::service::testing::NoVerdict;
using application::service::testing::Received;
using application::service::testing::Returned;
using application::service::testing::Verdict;
using testing::FakeSri;
using testing::WaitUntil;

// pdfinfo's report of a file.
std::string PdfInfo(const std::filesystem::path& pdf) {
  std::string out;
  // Standard error is merged into the output, so when the file cannot be read the tool's complaint
  // ends up in the text that a failed expectation prints. A pipe that does not open gives an empty
  // string.
  if (FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>&1").c_str(), "r")) {
    // A line longer than the buffer arrives in pieces of at most 511 characters, which the
    // appending joins again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

// Fixture for the voucher's behaviour, and the base of the keyboard tests further down. A test
// normally queues the authority's answers, acts on a dialog, waits for the outcome, and then
// compares three places that must agree: the stored status, the open voucher and the row in the
// list. The helpers below read the last two.
class VoucherTest : public testing::InvoicingDesktopTest {
 protected:
  void SetUp() override {
    ConfigureIssuer();
    LoginAs("dueno", "Admin");
    customer_ = NewCustomer("1712345678");
  }

  // A voucher without a status label gives an empty string, so this can be polled while the
  // voucher is redrawn.
  QString VoucherStatus(QDialog* voucher) {
    auto* status = voucher->findChild<QLabel*>(QStringLiteral("receiptStatus"));
    return status != nullptr ? status->text() : QString();
  }
  // Names the action widgets present in the voucher, in the order of the list below and not as
  // laid out on screen, so expected lists must follow that order. Comparing the whole list also
  // proves that the other actions are absent. A widget counts when it exists, even if hidden or
  // disabled.
  QStringList Actions(QDialog* voucher) {
    QStringList names;
    for (const char* name : {"emitInvoiceButton", "viewRideButton", "emailSentLabel", "sendEmailButton", "syncButton",
                             "reemitButton", "emitCreditNoteButton"}) {
      if (voucher->findChild<QWidget*>(QString::fromUtf8(name)) != nullptr) names << QString::fromUtf8(name);
    }
    return names;
  }
  // Goes to the list as a person would, through the navigation entry. It needs at least one
  // transaction stored beforehand, since it waits for a first row.
  void ShowTransactions() {
    auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ui_.navList->setCurrentItem(items[0]);
    // The view is checked for null before its model is read, so the wait may begin before the page
    // exists.
    ASSERT_TRUE(WaitUntil([&] { return ui_.transactionList && ui_.transactionList->model()->rowCount() > 0; }));
    ASSERT_TRUE(testing::WindowExposed(ui_.mainWindow));
  }
  // Read from the model, so the row need not be scrolled into view.
  QString SriCell(int row) {
    return ui_.transactionModel->index(row, TransactionTableModel::kSri).data(Qt::DisplayRole).toString();
  }

  // The toolkit's save dialog, once it shows.
  QFileDialog* WaitForSaver() {
    QFileDialog* found = nullptr;
    // The assignment inside the condition keeps the dialog that ended the wait; after a time-out
    // it is still null, which callers assert on.
    WaitUntil([&] { return (found = presenter_->OpenDialog<QFileDialog>()) != nullptr; });
    return found;
  }

  std::int64_t customer_ = 0;
};

TEST_F(VoucherTest, ChoosingARowEmitsTheInvoiceAndTheRowShowsItAuthorized) {
  const std::int64_t sale = NewSale(customer_);
  ShowTransactions();
  QTableView* table = ui_.transactionList;
  // visualRect answers in viewport coordinates, which is why the click below is sent to the
  // viewport and not to the table itself.
  const QRect cell = table->visualRect(ui_.transactionModel->index(0, TransactionTableModel::kDescription));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());

  // A QPointer turns null when the dialog is deleted, so the later wait accepts either way of
  // closing: hidden or destroyed.
  QPointer<QDialog> voucher = WaitForDialog(QStringLiteral("voucherDialog"));
  ASSERT_NE(voucher, nullptr);
  EXPECT_EQ(voucher->windowTitle(), QStringLiteral("Comprobante de Transacción"));
  EXPECT_EQ(Actions(voucher), QStringList{"emitInvoiceButton"});
  // Both answers are queued before the click, because the emission starts as soon as the password
  // is entered.
  sri.QueueReception({Received()});
  sri.QueueAuthorization({Authorized()});
  Button(voucher, "emitInvoiceButton")->click();
  EnterPassword(Password());

  QDialog* verdict = WaitForDialog(QStringLiteral("sriVerdict"));
  ASSERT_NE(verdict, nullptr);
  // The key is created during the emission, so it is read back from the database and then looked
  // for in the message.
  const std::string key = Scalar("SELECT access_key FROM electronic_receipts WHERE transaction_id = " + S(sale));
  EXPECT_EQ(verdict->windowTitle(), QStringLiteral("✅ Factura Autorizada"));
  EXPECT_EQ(verdict->findChild<QLabel*>(QStringLiteral("verdictMessage"))->text(),
            QStringLiteral("La factura ha sido autorizada correctamente.\nClave: %1").arg(QString::fromStdString(key)));
  EXPECT_EQ(verdict->property("verdictIcon").toString(), QStringLiteral("confirm"));
  EXPECT_EQ(sri.Calls(FakeSri::Service::kReception).size(), 1u);

  Dismiss(verdict);
  // The voucher closes and the list shows the new state.
  EXPECT_TRUE(WaitUntil([&] { return voucher.isNull() || !voucher->isVisible(); }));
  EXPECT_TRUE(WaitUntil([&] { return SriCell(0) == QStringLiteral("AUTORIZADO"); })) << SriCell(0).toStdString();
}

// Takes one new sale per case through the same clicks and changes only the authority's answers.
// Title, message and stored status are checked together, since two outcomes share the title "❌
// Factura Rechazada" and differ in the reason and the status.
TEST_F(VoucherTest, TheVerdictFollowsWhatTheAuthorityAnswered) {
  struct Case {
    const char* name;
    // Answers for the two services in turn. The returned case has none for authorization, as a
    // receipt turned away at reception has no authorization to ask for.
    std::vector<application::service::testing::SriAnswer> reception;
    std::vector<application::service::testing::SriAnswer> authorization;
    QString title;
    QString message;
    std::string status;
  };
  const Case kCases[] = {
      {"returned", {Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")}, {}, "❌ Factura Rechazada",
       "El SRI rechazó el comprobante.\nMotivo: ARCHIVO NO CUMPLE ESTRUCTURA XML", "DEVUELTA"},
      {"not authorized", {Received()}, {Verdict("NO AUTORIZADO")}, "❌ Factura Rechazada",
       "El SRI rechazó el comprobante.\nMotivo: No autorizado", "NO AUTORIZADO"},
      {"no verdict yet", {Received()}, {NoVerdict()}, "⏳ En Proceso",
       "La factura fue recibida por el SRI pero la autorización está pendiente.\nEl sistema verificará el estado "
       "automáticamente.",
       "RECIBIDA"},
  };
  for (const Case& c : kCases) {
    const std::int64_t sale = NewSale(customer_, c.name);
    // Cleared before the case queues its own answers, so cases do not run into each other.
    sri.Reset();
    sri.QueueReception(c.reception);
    sri.QueueAuthorization(c.authorization);
    QPointer<QDialog> voucher = OpenVoucher(sale);
    ASSERT_NE(voucher, nullptr) << c.name;
    Button(voucher, "emitInvoiceButton")->click();
    EnterPassword(Password());
    QDialog* verdict = WaitForDialog(QStringLiteral("sriVerdict"));
    ASSERT_NE(verdict, nullptr) << c.name;
    EXPECT_EQ(verdict->windowTitle(), c.title) << c.name;
    EXPECT_EQ(verdict->findChild<QLabel*>(QStringLiteral("verdictMessage"))->text().toStdString(),
              c.message.toStdString())
        << c.name;
    EXPECT_EQ(Status(sale), c.status) << c.name;
    // A rejection is a verdict and not an error here, so no error message may appear in any of the
    // cases. The text after << is evaluated only when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(presenter_->Errors().empty()) << c.name << ": " << presenter_->Errors().front().toStdString();
    Dismiss(verdict);
    EXPECT_TRUE(WaitUntil([&] { return voucher.isNull() || !voucher->isVisible(); })) << c.name;
  }
}

// The password is checked before anything leaves the desktop: the error appears, the authority
// gets no call, no verdict opens and no status is stored, so the same voucher can be used to try
// again.
TEST_F(VoucherTest, AWrongCertificatePasswordShowsTheServiceErrorAndSendsNothing) {
  const std::int64_t sale = NewSale(customer_);
  QDialog* voucher = OpenVoucher(sale);
  ASSERT_NE(voucher, nullptr);
  Button(voucher, "emitInvoiceButton")->click();
  EnterPassword("no-es-la-clave");

  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  EXPECT_TRUE(presenter_->Errors().front().startsWith(QStringLiteral("La contraseña del certificado no es correcta")))
      << presenter_->Errors().front().toStdString();
  // The message is shown on screen and must not repeat what was typed as the password.
  EXPECT_FALSE(presenter_->Errors().front().contains(QStringLiteral("no-es-la-clave")));
  EXPECT_TRUE(sri.Calls().empty());
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("sriVerdict")), nullptr);
  EXPECT_TRUE(voucher->isVisible());  // a failed action leaves it open
  EXPECT_EQ(Status(sale), "");
}

// The first emission goes through the service, so the voucher opens on a receipt already stored as
// "RECIBIDA". The retry then uses the authorization service alone: the single reception call
// counted at the end is the one from that first emission.
TEST_F(VoucherTest, RetryingAReceivedReceiptAsksForItsVerdict) {
  const std::int64_t sale = NewSale(customer_);
  // No reception answer is queued; the status asserted below relies on the loopback authority
  // receiving the invoice anyway.
  sri.QueueAuthorization({NoVerdict()});
  ASSERT_TRUE(backend_.sri->EmitirFactura(base::Context::Background(), sale, Password()));
  ASSERT_EQ(Status(sale), "RECIBIDA");
  QDialog* voucher = OpenVoucher(sale);
  ASSERT_NE(voucher, nullptr);
  EXPECT_EQ(VoucherStatus(voucher), QStringLiteral("RECIBIDA"));
  EXPECT_EQ(Actions(voucher), QStringList{"syncButton"});
  sri.QueueAuthorization({Authorized()});

  Button(voucher, "syncButton")->click();

  QDialog* verdict = WaitForDialog(QStringLiteral("sriVerdict"));
  ASSERT_NE(verdict, nullptr);
  EXPECT_EQ(verdict->windowTitle(), QStringLiteral("✅ Factura Autorizada"));
  EXPECT_EQ(Status(sale), "AUTORIZADO");
  EXPECT_EQ(sri.Calls(FakeSri::Service::kReception).size(), 1u);  // never sent again
}

// A failed emission or retry stored a new status: the open voucher and the list show it
// without "Recargar Datos".
TEST_F(VoucherTest, AFailedEmissionOrRetryShowsWhatWasStored) {
  const std::int64_t sale = NewSale(customer_);
  // The list is loaded before the emission, so the later checks of its cell prove that the row was
  // refreshed and not just read for the first time.
  ShowTransactions();
  QPointer<QDialog> voucher = OpenVoucher(sale);
  ASSERT_NE(voucher, nullptr);
  // Done after the voucher is open and before the click, so that the emission itself is what meets
  // the failure.
  MakeAuthorityUnreachable();

  Button(voucher, "emitInvoiceButton")->click();
  EnterPassword(Password());

  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  ASSERT_EQ(Status(sale), "ERROR_RED");
  // A failed action must leave the voucher open; the checks that follow dereference it.
  ASSERT_TRUE(voucher);
  EXPECT_TRUE(WaitUntil([&] { return VoucherStatus(voucher) == QStringLiteral("ERROR_RED"); }))
      << VoucherStatus(voucher).toStdString();
  // After a network error the voucher offers a retry of the same receipt in place of the first
  // emission.
  EXPECT_EQ(Actions(voucher), QStringList{"syncButton"});
  EXPECT_TRUE(WaitUntil([&] { return SriCell(0) == QStringLiteral("ERROR_RED"); })) << SriCell(0).toStdString();
  EXPECT_TRUE(testing::SaveScreen(voucher, QStringLiteral("voucher_after_failed_emission")));

  // The retry reaches the authority, which returns the invoice: stored "DEVUELTA" with an error.
  presenter_->seen.clear();
  // A new client with the loopback authority's options replaces the unreachable one. The messages
  // seen so far were cleared just before, so the next wait is for the error of the retry and not
  // for the earlier one.
  backend_.sri->SetClient(std::make_shared<sri::SoapClient>(std::chrono::seconds(10), sri.ClientOptions()));
  sri.QueueReception({Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")});
  Button(voucher, "syncButton")->click();

  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  EXPECT_EQ(Status(sale), "DEVUELTA");
  EXPECT_TRUE(WaitUntil([&] { return VoucherStatus(voucher) == QStringLiteral("DEVUELTA"); }))
      << VoucherStatus(voucher).toStdString();
  // The action depends on the stored status: "ERROR_RED" gave syncButton, while a returned invoice
  // has to be emitted again.
  EXPECT_EQ(Actions(voucher), QStringList{"reemitButton"});
  EXPECT_TRUE(WaitUntil([&] { return SriCell(0) == QStringLiteral("DEVUELTA"); })) << SriCell(0).toStdString();
}

// The five-minute run authorizes a receipt whose voucher is open: the voucher shows it.
TEST_F(VoucherTest, AnOpenVoucherFollowsTheSynchronisation) {
  const std::int64_t sale = ReceivedSale(customer_);
  QPointer<QDialog> voucher = OpenVoucher(sale);
  ASSERT_NE(voucher, nullptr);
  ASSERT_EQ(VoucherStatus(voucher), QStringLiteral("RECIBIDA"));
  // Queued before the timer is sped up, so that the first quick run already finds the verdict.
  sri.QueueAuthorization({Authorized()});
  ASSERT_NE(ui_.syncTicker, nullptr);
  // Shortened to 100 ms so that the periodic run falls within the wait. Nothing in the voucher is
  // clicked: the change has to come from the timer.
  ui_.syncTicker->setInterval(100);

  // The pointer is tested first because the voucher could close during the wait, and the failure
  // text makes the same check.
  EXPECT_TRUE(WaitUntil([&] { return voucher && VoucherStatus(voucher) == QStringLiteral("AUTORIZADO"); }))
      << (voucher ? VoucherStatus(voucher).toStdString() : "closed");
  EXPECT_TRUE(Actions(voucher).contains(QStringLiteral("viewRideButton"))) << Actions(voucher).join(' ').toStdString();
  EXPECT_TRUE(voucher->isVisible());
}

// A receipt still waiting for its verdict can be asked about at first and emitted again later. The
// two cases sit on either side of the limit, at 29 and 31 minutes, with the same sale and the same
// stored status, so age alone explains the difference.
TEST_F(VoucherTest, TheActionsOfAWaitingReceiptChangeAfterThirtyMinutes) {
  const std::int64_t sale = NewSale(customer_);
  sri.QueueAuthorization({NoVerdict()});
  ASSERT_TRUE(backend_.sri->EmitirFactura(base::Context::Background(), sale, Password()));
  struct Case {
    const char* age;
    QStringList actions;
  };
  for (const Case& c : {Case{"29 minutes", {"syncButton"}}, Case{"31 minutes", {"reemitButton"}}}) {
    // The age is counted back from now() each time, so the second case is 31 minutes old and not
    // 29 plus 31. The voucher is opened again after each change.
    Run("UPDATE electronic_receipts SET created_at = now() - interval '" + std::string(c.age) +
        "' WHERE transaction_id = " + S(sale));
    QDialog* voucher = OpenVoucher(sale);
    ASSERT_NE(voucher, nullptr) << c.age;
    EXPECT_EQ(Actions(voucher), c.actions) << c.age;
    Dismiss(voucher);
    testing::Settle();
  }
}

TEST_F(VoucherTest, TheRideIsSavedWhereChosenAndNoTemporaryFileStays) {
  const std::int64_t sale = AuthorizedSale(customer_);
  ASSERT_TRUE(WaitUntil([&] { return FilesLeft().empty(); }));  // the delivery's own files
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The folder may not exist where the tests run; mkpath also succeeds when it is already there.
  ASSERT_TRUE(QDir().mkpath(documents));
  testing::TempDir chosen;
  const std::filesystem::path destination = chosen.Path() / "factura-cliente.pdf";

  QDialog* voucher = OpenVoucher(sale);
  ASSERT_NE(voucher, nullptr);
  Button(voucher, "viewRideButton")->click();
  QFileDialog* saver = WaitForSaver();
  ASSERT_NE(saver, nullptr);
  EXPECT_EQ(saver->directory().absolutePath(), QDir(documents).absolutePath()) << "the first time";
  const std::string key = Scalar("SELECT access_key FROM electronic_receipts WHERE transaction_id = " + S(sale));
  // value(0) gives an empty string when nothing is selected, where indexing would be out of range.
  // The section from -1 keeps what follows the last slash, so a full path is reduced to its file
  // name.
  EXPECT_EQ(saver->selectedFiles().value(0).section(QLatin1Char('/'), -1),
            QStringLiteral("RIDE-%1.pdf").arg(QString::fromStdString(key)));
  ASSERT_EQ(FilesLeft().size(), 1u);  // the rendered file, until the dialog ends
  // Typed as a person would into the file name, without its extension.
  const std::filesystem::path typed = std::filesystem::path(destination).replace_extension();
  // "fileNameEdit" is the object name Qt gives the name field of its own file dialog. The text is
  // a full path ending in "factura-cliente", while the file is later read as
  // "factura-cliente.pdf", so saving must add the extension.
  saver->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(typed.string()));
  // accept() is protected in QFileDialog and public in QDialog, hence the cast. The function is
  // virtual, so the file dialog's own version still runs.
  static_cast<QDialog*>(saver)->accept();

  ASSERT_TRUE(WaitForMessage(QStringLiteral("RIDE guardado correctamente")));
  // The rendered file was counted as one while the dialog was open; once saved, just the copy at
  // the chosen place may remain.
  EXPECT_TRUE(FilesLeft().empty());
  const std::string info = PdfInfo(destination);
  // A4 is 210 x 297 mm; at 72 points to 25.4 mm that makes 595.276 x 841.89 points. Finding it
  // also proves that a readable PDF was written at the destination.
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_TRUE(voucher->isVisible());

  // The next save opens where the last one went; cancelling it removes the rendered file too
  // and says nothing.
  const std::size_t seen = presenter_->seen.size();
  Button(voucher, "viewRideButton")->click();
  saver = WaitForSaver();
  ASSERT_NE(saver, nullptr);
  // The first save opened in the documents folder; this one must open in the folder picked then,
  // although the dialog is a new one.
  EXPECT_EQ(saver->directory().absolutePath(), QString::fromStdString(chosen.Path().string()));
  saver->reject();
  EXPECT_TRUE(WaitUntil([&] { return FilesLeft().empty(); }));
  // The count was taken before the click, so an equal count means that cancelling added no
  // message.
  EXPECT_EQ(presenter_->seen.size(), seen);
}

TEST_F(VoucherTest, TheResendReportsWhatTheDeliveryDid) {
  const std::int64_t sale = AuthorizedSale(customer_);
  // The authorization sends an e-mail of its own. It has to be finished before mail_status
  // changes, or the failure meant for the resend could hit that first delivery.
  ASSERT_TRUE(WaitUntil([&] { return FilesLeft().empty(); }));

  mail_status = 500;
  QPointer<QDialog> voucher = OpenVoucher(sale);
  ASSERT_NE(voucher, nullptr);
  Button(voucher, "sendEmailButton")->click();
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  // The service's own words go to the log; the person reads why in Spanish.
  EXPECT_EQ(presenter_->Errors().front(),
            QStringLiteral("No se pudo enviar el correo: el servicio de correo no está disponible en este momento; "
                           "intente más tarde"));
  // The absence of a message proves something only once the background work is over, so the
  // workers are drained before looking for the success text.
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_FALSE(SawMessage(QStringLiteral("El correo ha sido enviado exitosamente.")));
  EXPECT_TRUE(voucher->isVisible());

  mail_status = 200;
  // The same voucher is used again: a failed resend leaves it open, and a successful one closes
  // it.
  Button(voucher, "sendEmailButton")->click();
  ASSERT_TRUE(WaitForMessage(QStringLiteral("El correo ha sido enviado exitosamente.")));
  EXPECT_TRUE(WaitUntil([&] { return voucher.isNull() || !voucher->isVisible(); }));
}

TEST_F(VoucherTest, OpenedToEmitTheVoucherShowsFirstAndThePromptOverIt) {
  const std::int64_t sale = NewSale(customer_);
  // The second argument asks for the emission to start at once, so the prompt must come up without
  // a click on the voucher's button.
  ui_.openVoucher(sale, true);
  QDialog* prompt = WaitForDialog(QStringLiteral("emissionPrompt"));
  ASSERT_NE(prompt, nullptr);
  QDialog* voucher = presenter_->OpenDialog(QStringLiteral("voucherDialog"));
  ASSERT_NE(voucher, nullptr);
  // Opened in this order: the voucher, then the prompt.
  int voucher_at = -1, prompt_at = -1;
  // The position of each dialog in the record of opened ones gives their order: voucher at 0 and
  // prompt at 1 satisfies the comparison below.
  for (int i = 0; i < static_cast<int>(presenter_->opened.size()); ++i) {
    if (presenter_->opened[static_cast<size_t>(i)] == voucher) voucher_at = i;
    if (presenter_->opened[static_cast<size_t>(i)] == prompt) prompt_at = i;
  }
  EXPECT_LT(voucher_at, prompt_at);
  EXPECT_EQ(prompt->findChild<QLineEdit*>(QStringLiteral("creditNoteReason")), nullptr);  // an invoice
}

// An expense is never invoiced, so the whole block must be missing and not merely empty. The
// transaction is inserted directly, as an "Egreso" needs no customer and no emission.
TEST_F(VoucherTest, AnExpenseShowsNoReceiptBlock) {
  const auto account = InsertAccount("Banco");
  const auto rent = InsertCategory("Arriendo", "Egreso");
  const auto expense = InsertTransaction(account, rent, "EGR-202601-0001", "2026-01-10", 600, "Arriendo local");
  QDialog* voucher = OpenVoucher(expense);
  ASSERT_NE(voucher, nullptr);
  EXPECT_EQ(voucher->findChild<QWidget*>(QStringLiteral("receiptBlock")), nullptr);
}

// Texts that look like markup must reach the screen unchanged. Each is used both as the customer's
// name and as the description, and the voucher's labels are searched for it. If a label took its
// text as markup, what it shows would differ from what it holds.
TEST_F(VoucherTest, TheCustomerAndTheDescriptionShowAsTyped) {
  int n = 0;
  for (const char* typed : testing::kMarkupLikeTexts) {
    SCOPED_TRACE(typed);
    const QString text = QString::fromUtf8(typed);
    // The counter gives each customer a different identification: 1712345670, then 1712345671, and
    // so on.
    const std::int64_t sale = NewSale(NewCustomer("171234567" + std::to_string(n++), typed), typed);
    QDialog* voucher = OpenVoucher(sale);
    ASSERT_NE(voucher, nullptr);
    int shown = 0;
    for (QLabel* label : voucher->findChildren<QLabel*>()) {
      if (!label->text().contains(text)) continue;
      // Counted so that the test cannot pass when no label holds the text and the comparison never
      // runs.
      ++shown;
      EXPECT_EQ(testing::ShownText(label), label->text());
    }
    EXPECT_GT(shown, 0) << "the customer's name is on the voucher";
    Dismiss(voucher);
    testing::Settle();
  }
}

// A person at the keyboard: Tab to the list, arrows to the row, Enter opens its voucher.
class VoucherKeyboardTest : public VoucherTest, protected testing::KeyboardKeys {
 protected:
  // Voided as the first step of the void dialog's credit-note path does it, with no credit note.
  std::int64_t VoidOnly(std::int64_t sale) {
    // Voids within one database transaction and goes around the dialog, which would carry on to
    // the credit note. The returned id belongs to the void, a transaction of its own, and not to
    // the sale; a failure is recorded and gives 0.
    auto voided = backend_.uow->RunInTransaction(base::Context::Background(), [&](domain::UnitOfWork& tx) {
      return tx.Transactions().VoidTransaction(base::Context::Background(), sale, ui_.currentUser.value_or(domain::User{}));
    });
    EXPECT_TRUE(voided) << (voided ? "" : voided.error().Message());
    return voided.value_or(0);
  }
  // Searches by id, so tests need not know how the list is sorted. Gives -1 when the transaction
  // is not listed.
  int RowOf(std::int64_t transaction) {
    for (int row = 0; row < ui_.transactionModel->rowCount(); ++row) {
      if (ui_.transactionModel->Summary(row).ID == transaction) return row;
    }
    return -1;
  }
  // Finds the row, reaches the list with Tab and walks with the arrows until the current row is
  // the wanted one: from row 3 to row 1 takes two presses of Up and none of Down. Returns null
  // when the list cannot be reached or no voucher opens, so callers assert on the result.
  QDialog* OpenByKeyboard(std::int64_t transaction) {
    const int row = RowOf(transaction);
    EXPECT_GE(row, 0) << "transaction " << transaction << " is listed";
    Activate(ui_.mainWindow.data());
    if (!TabTo(ui_.transactionList)) return nullptr;
    while (ui_.transactionList->currentIndex().row() > row) Press(Qt::Key_Up);
    while (ui_.transactionList->currentIndex().row() < row) Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    return Activate(WaitForDialog(QStringLiteral("voucherDialog")));
  }
};

// Only a live sale is invoiced; a void left without its credit note is finished from its
// voucher, through the same prompt, progress and verdict as from the void dialog.
TEST_F(VoucherKeyboardTest, AVoidedSaleOffersNoInvoiceAndAVoidWithoutItsCreditNoteOffersIt) {
  const std::int64_t voided = NewSale(customer_, "Venta anulada");
  VoidOnly(voided);
  const std::int64_t returned = NewSale(customer_, "Venta devuelta y anulada");
  sri.QueueReception({Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")});
  ASSERT_FALSE(backend_.sri->EmitirFactura(base::Context::Background(), returned, Password()));
  VoidOnly(returned);
  const std::int64_t authorized = AuthorizedSale(customer_);
  // The automatic e-mail must be finished before the sale is voided, so that it does not overlap
  // with the steps that follow.
  ASSERT_TRUE(WaitUntil([&] { return Scalar("SELECT email_sent FROM electronic_receipts WHERE transaction_id = " +
                                            S(authorized)) == "t"; }));
  // The id of the void is kept here, as the credit note is emitted from the void's own voucher.
  // The two earlier voids are not needed again.
  const std::int64_t voiding = VoidOnly(authorized);
  ShowTransactions();
  // Preparing the sales has already called the authority. Clearing those calls lets the count at
  // the end cover the credit note alone.
  sri.Reset();

  struct Case {
    const char* name;
    std::int64_t transaction;
    QStringList actions;
    bool says_voided;
  };
  // The void comes last because its case really emits the credit note, while the case of its sale,
  // just before, still expects that credit note to be on offer.
  const Case kCases[] = {
      {"voided sale without receipt", voided, {}, true},
      {"voided sale with a returned invoice", returned, {}, true},
      // Never e-mailed again: the sale is cancelled; its void's credit note is offered instead.
      {"voided sale with an authorized invoice", authorized, {"viewRideButton", "emitCreditNoteButton"}, true},
      {"void without its credit note", voiding, {"emitCreditNoteButton"}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QPointer<QDialog> voucher = OpenByKeyboard(c.transaction);
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(Actions(voucher), c.actions);
    auto* voided_label = voucher->findChild<QLabel*>(QStringLiteral("voucherVoided"));
    // Compares two truth values, so it fails both when "ANULADA" is missing from a voided sale and
    // when it appears on the void itself.
    EXPECT_EQ(voided_label != nullptr && voided_label->text() == QStringLiteral("ANULADA"), c.says_voided);
    // None of these rows may invite an emission: a voided sale without a receipt reads "ANULADA",
    // not pending.
    EXPECT_NE(SriCell(RowOf(c.transaction)), QStringLiteral("PENDIENTE EMISIÓN"));
    if (c.transaction == voided) {
      EXPECT_EQ(SriCell(RowOf(c.transaction)), QStringLiteral("ANULADA"));
      testing::Settle(50);
      EXPECT_TRUE(testing::SaveScreen(voucher, QStringLiteral("voucher_voided_sale")));
    }
    // The voided sales are only looked at and closed with Escape; the steps after this block
    // belong to the void.
    if (c.transaction != voiding) {
      Press(Qt::Key_Escape);
      EXPECT_TRUE(WaitUntil([&] { return voucher.isNull() || !voucher->isVisible(); }));
      continue;
    }
    testing::Settle(50);
    EXPECT_TRUE(testing::SaveScreen(voucher, QStringLiteral("voucher_void_without_credit_note")));
    sri.QueueReception({Received()});
    sri.QueueAuthorization({Authorized()});
    // Reached with Tab, which also proves that the button is in the focus order.
    ASSERT_TRUE(TabTo(Button(voucher, "emitCreditNoteButton")));
    Press(Qt::Key_Space);  // a focused button is pressed with Space; Enter belongs to the dialog's default

    // The prompt opens on the password; the credit note also asks for its reason.
    auto* prompt = Activate(WaitForDialog(QStringLiteral("emissionPrompt")));
    ASSERT_NE(prompt, nullptr);
    ASSERT_EQ(FocusName(), QStringLiteral("signaturePassword"));
    Write(QString::fromStdString(Password()));
    Press(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), QStringLiteral("creditNoteReason"));
    Write(QStringLiteral("Devuelve la mercaderia"));  // keyClicks knows ASCII keys only
    Press(Qt::Key_Return);

    QDialog* verdict = Activate(WaitForDialog(QStringLiteral("sriVerdict")));
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->windowTitle(), QStringLiteral("✅ Factura Autorizada"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return voucher.isNull() || !voucher->isVisible(); }));
    EXPECT_EQ(Status(voiding), "AUTORIZADO");
    // The receipt is stored against the void's id, so the sale keeps its authorized invoice as a
    // separate receipt.
    EXPECT_EQ(Scalar("SELECT receipt_type FROM electronic_receipts WHERE transaction_id = " + S(voiding)), "04");
    EXPECT_EQ(sri.Calls(FakeSri::Service::kReception).size(), 1u);
    EXPECT_TRUE(presenter_->Errors().empty());
  }
  // Nothing was ever sent for the voided sales.
  EXPECT_EQ(Status(voided), "");
  // Still the status from the emission made before the void: opening the voucher changed nothing.
  EXPECT_EQ(Status(returned), "DEVUELTA");
}

// The authority's rule on a final consumer's invoice holds wherever its credit note starts:
// the voucher's button of a void left without its credit note says so at once, asks for no
// password and sends nothing.
TEST_F(VoucherKeyboardTest, AFinalConsumersVoidIsRefusedItsCreditNote) {
  const std::int64_t sale = AuthorizedSale(NewCustomer("9999999999999", "Consumidor Final"));
  // Voiding directly gives a state in which just the credit note is left to do, so the refusal has
  // to come from the voucher's button.
  const std::int64_t voiding = VoidOnly(sale);
  sri.Reset();

  QPointer<QDialog> voucher = OpenVoucher(voiding);
  ASSERT_NE(voucher, nullptr);
  ASSERT_EQ(Actions(voucher), QStringList{QStringLiteral("emitCreditNoteButton")});
  Button(voucher, "emitCreditNoteButton")->click();

  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  EXPECT_EQ(presenter_->Errors().front(),
            QStringLiteral("NORMARTIVA SRI 2026: No se pueden anular facturas de CONSUMIDOR FINAL una vez autorizadas."));
  // The refusal comes before the prompt, so the person is not asked for a password that could not
  // be used.
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("emissionPrompt")), nullptr);
  // Work still running could yet call the authority, so it is drained before the calls are
  // checked.
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_TRUE(sri.Calls().empty());
  EXPECT_EQ(Status(voiding), "");
  EXPECT_FALSE(voucher.isNull());
}

}  // namespace
}  // namespace sorlen::ui
