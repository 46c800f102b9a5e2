// Voiding from the transactions list: locally, or with a credit note at the loopback authority.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/transaction/void_dialog.h"
#include "ui/invoicing_fixture.h"
#include "ui/theme_screens.h"
#include "ui/transaction_row_delegate.h"
#include "ui/transaction_table_model.h"

namespace sorlen::ui {
namespace {

using application::service::testing::Authorized;
using application::service::testing::Fault;
using application::service::testing::Held;
using application::service::testing::Received;
using application::service::testing::Returned;
using application::service::testing::Verdict;
using testing::FakeSri;
using testing::WaitUntil;

// The desktop's receipt service, except that it cannot tell whether a void may be taken back.
class UncheckableSri : public ui::SriService {
 public:
  // Shares ownership of the real service, so it stays alive as long as a dialog holds this
  // wrapper.
  explicit UncheckableSri(std::shared_ptr<ui::SriService> real) : real_(std::move(real)) {}

  // Returns an error, not false: false would be an answer about the credit note, while this leaves
  // the dialog without one. The remaining methods forward unchanged, so emission and stored states
  // are the real ones.
  base::Result<bool> CanRevertVoid(const base::Context&, std::int64_t) override {
    return base::Fail("canceling statement due to statement timeout");
  }
  base::Status EmitirFactura(const base::Context& ctx, std::int64_t id, const std::string& password) override {
    return real_->EmitirFactura(ctx, id, password);
  }
  base::Result<std::string> EmitirNotaCredito(const base::Context& ctx, std::int64_t void_tx_id,
                                              std::int64_t original_tx_id, const std::string& motivo,
                                              const std::string& password) override {
    return real_->EmitirNotaCredito(ctx, void_tx_id, original_tx_id, motivo, password);
  }
  base::Result<std::filesystem::path> GenerateRide(const base::Context& ctx, std::int64_t id) override {
    return real_->GenerateRide(ctx, id);
  }
  base::Result<std::vector<domain::ReceiptSummary>> GetPendingQueue(const base::Context& ctx) override {
    return real_->GetPendingQueue(ctx);
  }
  base::Result<domain::ReceiptSyncSummary> ProcessBackgroundSync(const base::Context& ctx) override {
    return real_->ProcessBackgroundSync(ctx);
  }
  base::Status ResendEmail(const base::Context& ctx, std::int64_t id) override { return real_->ResendEmail(ctx, id); }
  base::Result<std::string> SyncReceipt(const base::Context& ctx, domain::ElectronicReceipt& receipt,
                                        bool wait) override {
    return real_->SyncReceipt(ctx, receipt, wait);
  }

 private:
  std::shared_ptr<ui::SriService> real_;
};

// Each test starts with a configured issuer, an administrator logged in and one customer. The
// authority's answers are queued on sri first, then a void is started, and the result is checked
// three ways: messages seen by the presenter, rows in the database and calls that reached the
// authority.
class VoidDialogTest : public testing::InvoicingDesktopTest {
 protected:
  void SetUp() override {
    ConfigureIssuer();
    LoginAs("dueno", "Admin");
    customer_ = NewCustomer("1712345678");
  }

  // Fills the credit-note form and confirms it.
  void ConfirmCreditNote(const QString& reason, const QString& password) {
    auto* form = qobject_cast<components::FormDialog*>(WaitForDialog(QStringLiteral("sriVoidForm")));
    // A failed ASSERT returns from this helper alone; the calling test goes on and fails at its
    // own wait for a message.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Anular Factura SRI"));
    form->findChild<QLineEdit*>(QStringLiteral("voidReason"))->setText(reason);
    form->findChild<QLineEdit*>(QStringLiteral("voidPassword"))->setText(password);
    form->ConfirmButton()->click();
  }

  // PostgreSQL writes a true boolean as "t"; any other text, an empty one included, counts as not
  // voided.
  bool IsVoided(std::int64_t sale) { return Scalar("SELECT is_voided FROM transactions WHERE id = " + S(sale)) == "t"; }
  // The transaction that voids `sale`; 0 when there is none.
  std::int64_t VoidingOf(std::int64_t sale) {
    const std::string id = Scalar("SELECT id FROM transactions WHERE voids_transaction_id = " + S(sale));
    return id.empty() ? 0 : std::stoll(id);
  }

  // Set anew in SetUp for each test; most sales below are made out to this customer.
  std::int64_t customer_ = 0;
};

TEST_F(VoidDialogTest, AnAuthorizedSaleIsVoidedWithAnAuthorizedCreditNote) {
  const std::int64_t sale = AuthorizedSale(customer_);
  // Queued before the form is confirmed, because the confirmation starts the emission that uses
  // them: one answer for the reception and one for the authorization.
  sri.QueueReception({Received()});
  sri.QueueAuthorization({Authorized()});

  ui_.openVoidDialog(sale);
  // The blanks around the reason are deliberate; the payload check at the end expects the document
  // to carry it without them.
  ConfirmCreditNote(QStringLiteral("  Devolución de mercadería "), QString::fromStdString(Password()));

  ASSERT_TRUE(WaitForMessage(QStringLiteral("Éxito")));
  const std::int64_t voiding = VoidingOf(sale);
  ASSERT_NE(voiding, 0);
  // The access key exists only once the credit note has been emitted, so the expected message is
  // built from the stored row.
  const std::string key = Scalar("SELECT access_key FROM electronic_receipts WHERE transaction_id = " + S(voiding));
  EXPECT_EQ(presenter_->seen.back().text,
            QStringLiteral("✅ Nota de Crédito Emitida.\n\nClave: %1\n\nEl comprobante está siendo procesado por el SRI "
                           "y se enviará al cliente automáticamente al ser autorizado.")
                .arg(QString::fromStdString(key)));
  EXPECT_TRUE(IsVoided(sale));
  EXPECT_EQ(Status(voiding), "AUTORIZADO");
  EXPECT_EQ(Scalar("SELECT receipt_type FROM electronic_receipts WHERE transaction_id = " + S(voiding)), "04");
  // The reason reaches the document (which writes it without the surrounding blanks).
  const auto sent = sri.Calls(FakeSri::Service::kReception);
  // Exactly one document was received, so the payload examined next can be no other than the
  // credit note.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].payload.find("<motivo>Devolución de mercadería</motivo>"), std::string::npos);
}

// A definite refusal, unlike a transport failure, means that the credit note will not exist. The
// local void made for it must then disappear, and the sale keep its authorized invoice, whichever
// stage refused.
TEST_F(VoidDialogTest, ACreditNoteTheAuthorityRefusedTakesTheVoidBack) {
  struct Case {
    const char* name;
    std::vector<application::service::testing::SriAnswer> reception;
    std::vector<application::service::testing::SriAnswer> authorization;
    QString error;
  };
  // The first case queues no authorization answer, as a document returned at reception does not
  // get that far. The second is received and then refused, which exercises the later stage.
  const Case kCases[] = {
      {"returned at reception", {Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")}, {},
       "Error SRI: SRI devolvió la NC: ARCHIVO NO CUMPLE ESTRUCTURA XML. La anulación ha sido cancelada"},
      {"not authorized", {Received()}, {Verdict("NO AUTORIZADO")},
       "Error SRI: el SRI no autorizó la Nota de Crédito. La anulación ha sido cancelada"},
  };
  for (const Case& c : kCases) {
    // Each case voids a sale of its own and starts with no messages, so that Errors().front()
    // belongs to this pass.
    const std::int64_t sale = AuthorizedSale(customer_);
    presenter_->seen.clear();
    sri.QueueReception(c.reception);
    sri.QueueAuthorization(c.authorization);

    ui_.openVoidDialog(sale);
    ConfirmCreditNote(QStringLiteral("Error en el precio"), QString::fromStdString(Password()));

    ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); })) << c.name;
    EXPECT_EQ(presenter_->Errors().front(), c.error) << c.name;
    EXPECT_FALSE(IsVoided(sale)) << c.name;
    EXPECT_EQ(VoidingOf(sale), 0) << c.name;
    EXPECT_EQ(Status(sale), "AUTORIZADO") << c.name;
    EXPECT_NE(LogText().find("Revirtiendo anulación local"), std::string::npos) << c.name;
    // Nothing was kept: the form is back for another try, the reason still in it.
    QDialog* form = presenter_->OpenDialog(QStringLiteral("sriVoidForm"));
    ASSERT_NE(form, nullptr) << c.name;
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("voidReason"))->text(), QStringLiteral("Error en el precio"));
    // Closes the reopened form; otherwise the next pass could find this one when it waits for a
    // form of the same name.
    form->reject();
  }
}

TEST_F(VoidDialogTest, ATransportFailureKeepsTheVoidAndItsReceiptForTheSynchronisation) {
  const std::int64_t sale = AuthorizedSale(customer_);
  // The failure comes at reception, where it is unknown whether the document arrived. Taking the
  // void back could then contradict a credit note the authority holds, so both are kept.
  sri.QueueReception({Fault()});

  ui_.openVoidDialog(sale);
  ConfirmCreditNote(QStringLiteral("Error en el precio"), QString::fromStdString(Password()));

  ASSERT_TRUE(WaitForMessage(QStringLiteral("Nota de Crédito Pendiente")));
  EXPECT_TRUE(presenter_->seen.back().text.contains(QStringLiteral("se sincronizará automáticamente")))
      << presenter_->seen.back().text.toStdString();
  EXPECT_TRUE(presenter_->Errors().empty());
  EXPECT_TRUE(IsVoided(sale));
  const std::int64_t voiding = VoidingOf(sale);
  ASSERT_NE(voiding, 0);
  EXPECT_EQ(Status(voiding), "ERROR_RED");
  // The revert leaves this text in the log, as the refusal test shows, so its absence proves that
  // none was attempted.
  EXPECT_EQ(LogText().find("Revirtiendo anulación local"), std::string::npos);
  // The kept credit note waits in the queue.
  auto queue = ui_.services.SriService->GetPendingQueue(base::Context::Background());
  ASSERT_TRUE(queue);
  ASSERT_EQ(queue->size(), 1u);
  // The queue lists the receipt under the voiding movement, not under the sale it voids.
  EXPECT_EQ(queue->front().TransactionID, voiding);
}

// When the stored credit note cannot be read, the revert is still tried: it takes the void back
// when nothing reached the authority, and otherwise the person is told plainly what is known.
TEST_F(VoidDialogTest, ACreditNoteWhoseStateCannotBeReadIsToldAsItIs) {
  struct Case {
    const char* name;
    std::string password;
    std::vector<application::service::testing::SriAnswer> reception;
    bool kept;
  };
  // The first case uses a wrong password, so it fails before anything is sent and needs no
  // reception answer. The second sends the document and loses the reply, which leaves a stored
  // receipt that the revert must respect.
  const Case kCases[] = {
      {"failed before anything was stored", "no-es-la-clave", {}, false},
      {"sent, answer lost", Password(), {Fault()}, true},
  };
  for (const Case& c : kCases) {
    const std::int64_t sale = AuthorizedSale(customer_);
    presenter_->seen.clear();
    sri.QueueReception(c.reception);
    // Built by hand instead of through openVoidDialog, because that is the way to pass in the
    // wrapped service; the other services and the user are the desktop's own.
    components::transaction::NewVoidTransactionDialog(
        ui_.mainWindow, ui_.errorLogger, ui_.services.TxService,
        std::make_shared<UncheckableSri>(ui_.services.SriService), ui_.services.TaxService, nullptr, sale,
        *ui_.currentUser)
        ->Show();
    ConfirmCreditNote(QStringLiteral("Error en el precio"), QString::fromStdString(c.password));

    ASSERT_TRUE(WaitUntil([&] { return presenter_->seen.size() > 0; })) << c.name;
    const auto& shown = presenter_->seen.back();
    // With the state unreadable, neither outcome may promise an automatic synchronisation, not
    // even the one where the void is kept.
    EXPECT_FALSE(shown.text.contains(QStringLiteral("se sincronizará automáticamente"))) << c.name;
    EXPECT_EQ(IsVoided(sale), c.kept) << c.name;
    if (c.kept) {
      EXPECT_EQ(shown.title, QStringLiteral("Nota de Crédito sin Confirmar")) << c.name;
      // Just the beginning is compared, since the parenthesis that opens here goes on with the
      // reason of the failed check.
      EXPECT_TRUE(shown.text.startsWith(QStringLiteral("La transacción quedó anulada, pero no se pudo comprobar el "
                                                       "estado de su Nota de Crédito (")))
          << shown.text.toStdString();
      // Where to finish it: the voiding movement by its number, and the button of its voucher.
      const QString number = QString::fromStdString(
          Scalar("SELECT transaction_number FROM transactions WHERE id = " + S(VoidingOf(sale))));
      EXPECT_TRUE(number.startsWith(QStringLiteral("ANU-"))) << number.toStdString();
      EXPECT_TRUE(shown.text.contains(QStringLiteral("abra la anulación %1 en Transacciones").arg(number)))
          << shown.text.toStdString();
      EXPECT_TRUE(shown.text.contains(QStringLiteral("pulse \"Emitir Nota de Crédito\" en él")))
          << shown.text.toStdString();
      {
        // The block limits the lifetime of the real message boxes to this one window, which is
        // shown to check how the recorded text looks.
        testing::RealMessageBoxes boxes;
        components::ShowInformation(ui_.mainWindow, shown.title, shown.text);
        auto* box = testing::ShownWindow<QMessageBox>(shown.title);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(testing::WindowExposed(box));
        EXPECT_TRUE(testing::SaveScreen(box, QStringLiteral("void_credit_note_unconfirmed")));
        box->close();
      }
      // The dialog could not read this state, but the test can: the credit note was stored with
      // the transport failure.
      EXPECT_EQ(Status(VoidingOf(sale)), "ERROR_RED") << "the credit note stays for the synchronisation";
    } else {
      ASSERT_EQ(presenter_->Errors().size(), 1u) << c.name;
      // Beginning and end are checked apart, so the text between them may carry further detail of
      // the error.
      EXPECT_TRUE(presenter_->Errors().front().startsWith(QStringLiteral("Error SRI: la contraseña del certificado no es correcta")))
          << presenter_->Errors().front().toStdString();
      EXPECT_TRUE(presenter_->Errors().front().endsWith(QStringLiteral(". La anulación ha sido cancelada")))
          << presenter_->Errors().front().toStdString();
      EXPECT_EQ(VoidingOf(sale), 0) << c.name;
    }
    EXPECT_EQ(Status(sale), "AUTORIZADO") << c.name;
  }
}

// The stored state is read before the question: an invoice still on its way to the authority
// (emitted while it could not be reached, or received and undecided) is refused with the
// service's reason, and so is a voiding movement whose own credit note is on its way, in words
// about the void rather than an invoice. Nothing is asked and nothing changes.
TEST_F(VoidDialogTest, AVoidTheStoredStateRefusesIsRefusedBeforeTheQuestion) {
  // Builds the expected refusal for a state: in_flight("RECIBIDA") gives the sentence with estado
  // "RECIBIDA" in it, and nothing else varies between the two invoices.
  const auto in_flight = [](const char* status) {
    return QStringLiteral("No se puede anular: su factura electrónica está en estado \"%1\" y aún puede ser "
                          "autorizada por el SRI. Sincronícela primero desde su comprobante; si el SRI la autoriza, "
                          "anúlela con Nota de Crédito")
        .arg(QString::fromUtf8(status));
  };
  // These two need answers from the authority, so they are made before it becomes unreachable. The
  // states that come from a failed connection are produced after that.
  const std::int64_t received = ReceivedSale(customer_);
  const std::int64_t authorized = AuthorizedSale(customer_);
  // Voiding along this path creates just the movement; its credit note is a separate call. That is
  // what allows a voiding movement to exist whose own receipt is still in ERROR_RED.
  const auto voiding = ui_.services.TxService->VoidTransaction(base::Context::Background(), authorized,
                                                               components::transaction::VoidPath::kWithCreditNote,
                                                               *ui_.currentUser);
  ASSERT_TRUE(voiding);
  MakeAuthorityUnreachable();
  ASSERT_FALSE(backend_.sri->EmitirNotaCredito(base::Context::Background(), *voiding, authorized, "Error en el precio",
                                               Password()));
  ASSERT_EQ(Status(*voiding), "ERROR_RED");
  // Created and emitted while nothing answers, which leaves the invoice in ERROR_RED as well. The
  // emission must fail here, or the case would test another state.
  const std::int64_t unsent = NewSale(customer_);
  ASSERT_FALSE(backend_.sri->EmitirFactura(base::Context::Background(), unsent, Password()));
  ASSERT_EQ(Status(unsent), "ERROR_RED");

  struct Case {
    const char* name;
    std::int64_t id;
    QString error;
  };
  const Case kCases[] = {
      {"invoice left for the synchronisation", unsent, in_flight("ERROR_RED")},
      {"invoice received, undecided", received, in_flight("RECIBIDA")},
      {"voiding movement, its credit note left for the synchronisation", *voiding,
       QStringLiteral("No se puede anular una transacción que ya es una anulación")},
  };
  for (const Case& c : kCases) {
    presenter_->seen.clear();
    // Two counts in one string: five transactions with one voided read "5 1". A new counterpart
    // would change the first number and a voided flag the second.
    const std::string before = Scalar("SELECT count(*) || ' ' || count(*) FILTER (WHERE is_voided) FROM transactions");

    ui_.openVoidDialog(c.id);

    // Shown at once, with no question before it.
    ASSERT_EQ(presenter_->seen.size(), 1u) << c.name;
    EXPECT_EQ(presenter_->seen[0].kind, testing::RecordingPresenter::Kind::kError) << c.name;
    EXPECT_EQ(presenter_->seen[0].text, c.error) << c.name;
    EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("sriVoidForm")), nullptr) << c.name;
    // Lets background work finish before counting again, so a second message or a late change
    // would still be caught.
    ASSERT_TRUE(testing::DrainWorkers());
    EXPECT_EQ(presenter_->seen.size(), 1u) << c.name;
    EXPECT_EQ(Scalar("SELECT count(*) || ' ' || count(*) FILTER (WHERE is_voided) FROM transactions"), before)
        << c.name;
  }
  EXPECT_EQ(Status(unsent), "ERROR_RED");
  EXPECT_EQ(Status(*voiding), "ERROR_RED");
  EXPECT_TRUE(sri.Calls(FakeSri::Service::kReception).empty());
}

// A local void confirmed after the invoice was authorized behind the person's back (the
// question was open while it was emitted) is refused by the service as stored; the person is
// told and asked for the credit note, and that path then voids the sale properly.
TEST_F(VoidDialogTest, AnInvoiceAuthorizedWhileTheQuestionWasOpenLeadsToTheCreditNote) {
  const std::int64_t sale = NewSale(customer_);
  // The presenter runs this while the question is open. The dialog chose the local path when there
  // was no invoice, and by the time the answer arrives the invoice is authorized, so the choice is
  // out of date.
  presenter_->while_asking = [&] {
    sri.QueueReception({Received()});
    sri.QueueAuthorization({Authorized()});
    ASSERT_TRUE(backend_.sri->EmitirFactura(base::Context::Background(), sale, Password()));
    ASSERT_EQ(Status(sale), "AUTORIZADO");
  };

  // No answer is queued for the question; the presenter then confirms, and the local void is
  // really attempted.
  ui_.openVoidDialog(sale);

  ASSERT_FALSE(presenter_->seen.empty());
  EXPECT_EQ(presenter_->seen.front().title, QStringLiteral("Confirmar Anulación"));
  ASSERT_TRUE(WaitForMessage(QStringLiteral("La Factura fue Autorizada")));
  auto* form = qobject_cast<components::FormDialog*>(WaitForDialog(QStringLiteral("sriVoidForm")));
  ASSERT_NE(form, nullptr) << "the credit-note form is offered in place of the local void";
  // A copy, not a reference: further messages are recorded later in the test and could move the
  // container's elements.
  const auto told = presenter_->seen.back();
  for (const char* words : {"el SRI autorizó la factura electrónica", "Nota de Crédito", "no se anuló nada"}) {
    EXPECT_TRUE(told.text.contains(QString::fromUtf8(words))) << words << " in " << told.text.toStdString();
  }
  EXPECT_TRUE(presenter_->Errors().empty());
  EXPECT_FALSE(IsVoided(sale));
  EXPECT_EQ(VoidingOf(sale), 0);
  // The sale is the one transaction there is, so the refused local void left no counterpart
  // behind.
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "1");
  EXPECT_TRUE(testing::WindowExposed(form));
  EXPECT_TRUE(testing::SaveScreenInBothThemes(form, QStringLiteral("void_credit_note_after_change")));
  {
    // The message as the program shows it.
    testing::RealMessageBoxes boxes;
    components::ShowInformation(ui_.mainWindow, told.title, told.text);
    auto* box = testing::ShownWindow<QMessageBox>(told.title);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(testing::WindowExposed(box));
    EXPECT_TRUE(testing::SaveScreenInBothThemes(box, QStringLiteral("void_path_changed")));
    box->close();
  }

  sri.ClearCalls();
  // The invoice emitted during the question used up the first pair of answers, so the credit note
  // needs a pair of its own.
  sri.QueueReception({Received()});
  sri.QueueAuthorization({Authorized()});
  // Filled in directly, since the form is already at hand from the checks above; the credit note
  // is issued from the very form that was offered.
  form->findChild<QLineEdit*>(QStringLiteral("voidReason"))->setText(QStringLiteral("Error en el precio"));
  form->findChild<QLineEdit*>(QStringLiteral("voidPassword"))->setText(QString::fromStdString(Password()));
  form->ConfirmButton()->click();

  ASSERT_TRUE(WaitForMessage(QStringLiteral("Éxito")));
  EXPECT_TRUE(IsVoided(sale));
  ASSERT_NE(VoidingOf(sale), 0);
  EXPECT_EQ(Status(VoidingOf(sale)), "AUTORIZADO");
  EXPECT_EQ(Scalar("SELECT receipt_type FROM electronic_receipts WHERE transaction_id = " + S(VoidingOf(sale))), "04");
}

// A local void that fails for another reason than its path is told as it failed, though the
// invoice was authorized while the question was open: no word of a changed invoice, no
// credit-note form leading to a second failure.
TEST_F(VoidDialogTest, AVoidFailingForAnotherReasonThanItsPathIsToldAsItFailed) {
  // In both cases the invoice does become authorized while the question is open, so the dialog
  // could mistake that for the cause. The expected texts name the real one.
  struct Case {
    const char* name;
    const char* role;       // of the person who confirms
    bool voided_meanwhile;  // another session also voided the sale with its credit note
    QString error;
  };
  const Case kCases[] = {
      {"no right to void", "Cajero", false,
       QStringLiteral("Error en la anulación local: el usuario no tiene permiso para anular transacciones")},
      {"voided with its credit note meanwhile", "Admin", true,
       QStringLiteral("Error en la anulación local: la transacción ya ha sido anulada")},
  };
  for (const Case& c : kCases) {
    const std::int64_t sale = NewSale(customer_);
    presenter_->seen.clear();
    // Replaced on each pass, as it refers to this pass's sale and case; it runs during Show()
    // below, while both are still alive.
    presenter_->while_asking = [&] {
      sri.QueueReception({Received()});
      sri.QueueAuthorization({Authorized()});
      ASSERT_TRUE(backend_.sri->EmitirFactura(base::Context::Background(), sale, Password()));
      ASSERT_EQ(Status(sale), "AUTORIZADO");
      // The first case needs the authorized invoice and no more. The second goes on to void the
      // sale and emit its credit note completely, as another session would.
      if (!c.voided_meanwhile) return;
      const auto voiding = ui_.services.TxService->VoidTransaction(
          base::Context::Background(), sale, components::transaction::VoidPath::kWithCreditNote, *ui_.currentUser);
      ASSERT_TRUE(voiding);
      sri.QueueReception({Received()});
      sri.QueueAuthorization({Authorized()});
      ASSERT_TRUE(backend_.sri->EmitirNotaCredito(base::Context::Background(), *voiding, sale, "Error en el precio",
                                                  Password()));
    };
    // A copy with another role is handed to the dialog. The logged-in user remains an
    // administrator, which the void made inside the callback depends on.
    domain::User person = *ui_.currentUser;
    person.Role = c.role;
    components::transaction::NewVoidTransactionDialog(ui_.mainWindow, ui_.errorLogger, ui_.services.TxService,
                                                      ui_.services.SriService, ui_.services.TaxService, nullptr,
                                                      sale, person)
        ->Show();

    ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); })) << c.name;
    // Once the workers are done no further message is on its way, so a count of one error is
    // final.
    ASSERT_TRUE(testing::DrainWorkers());
    ASSERT_EQ(presenter_->Errors().size(), 1u) << c.name;
    EXPECT_EQ(presenter_->Errors().front(), c.error) << c.name;
    // All the messages are searched, as the notice about the authorized invoice could have come
    // before the error and then gone unnoticed.
    for (const auto& shown : presenter_->seen) {
      EXPECT_NE(shown.title, QStringLiteral("La Factura fue Autorizada")) << c.name;
    }
    EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("sriVoidForm")), nullptr) << c.name;
    EXPECT_EQ(IsVoided(sale), c.voided_meanwhile) << c.name;
    // Counted instead of looked up: when the other session has voided the sale there must be
    // exactly one voiding, and a second one from this dialog would show as "2".
    EXPECT_EQ(Scalar("SELECT count(*) FROM transactions WHERE voids_transaction_id = " + S(sale)),
              c.voided_meanwhile ? "1" : "0")
        << c.name;
  }
}

// On the credit-note path a failed void reads as the credit note's, not as a local void's:
// the sale voided with its credit note by another session while the form was open, or its
// customer made the final consumer meanwhile, which the service refuses by the authority's rule.
TEST_F(VoidDialogTest, ACreditNotePathFailureReadsAsTheCreditNotes) {
  const std::int64_t final_consumer = NewCustomer("9999999999999", "Consumidor Final");
  struct Case {
    const char* name;
    bool voided_meanwhile;
    QString error;
  };
  const Case kCases[] = {
      {"voided meanwhile", true,
       QStringLiteral("Error en la anulación con Nota de Crédito: la transacción ya ha sido anulada")},
      {"final consumer meanwhile", false,
       QStringLiteral("Error en la anulación con Nota de Crédito: NORMARTIVA SRI 2026: No se pueden anular facturas "
                      "de CONSUMIDOR FINAL una vez autorizadas.")},
  };
  for (const Case& c : kCases) {
    const std::int64_t sale = AuthorizedSale(customer_);
    presenter_->seen.clear();
    ui_.openVoidDialog(sale);
    // The form has to be open before the sale changes. Changed earlier, the stored state would be
    // refused at once and the credit-note path not reached at all.
    ASSERT_NE(WaitForDialog(QStringLiteral("sriVoidForm")), nullptr) << c.name;
    if (c.voided_meanwhile) {
      ASSERT_TRUE(ui_.services.TxService->VoidTransaction(base::Context::Background(), sale,
                                                          components::transaction::VoidPath::kWithCreditNote,
                                                          *ui_.currentUser))
          << c.name;
    } else {
      // Written straight to the database, so the open form learns nothing of the new customer and
      // the service is the one to notice it on confirmation.
      Run("UPDATE transactions SET tax_payer_id = " + S(final_consumer) + " WHERE id = " + S(sale));
    }
    ConfirmCreditNote(QStringLiteral("Error en el precio"), QString::fromStdString(Password()));

    ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); })) << c.name;
    EXPECT_EQ(presenter_->Errors().front(), c.error) << c.name;
    EXPECT_EQ(IsVoided(sale), c.voided_meanwhile) << c.name;
    EXPECT_EQ(Scalar("SELECT count(*) FROM transactions WHERE voids_transaction_id = " + S(sale)),
              c.voided_meanwhile ? "1" : "0")
        << c.name;
  }
  // Both refusals come before the emission, so no credit note may have reached the authority.
  EXPECT_TRUE(sri.Calls().empty());
}

// The other way round: a credit-note form confirmed once the sale's invoice is no longer
// authorized voids nothing; the person is told and asked the local question instead.
TEST_F(VoidDialogTest, ACreditNoteConfirmedForAnInvoiceNoLongerAuthorizedAsksTheLocalQuestion) {
  const std::int64_t sale = AuthorizedSale(customer_);
  ui_.openVoidDialog(sale);
  auto* form = qobject_cast<components::FormDialog*>(WaitForDialog(QStringLiteral("sriVoidForm")));
  ASSERT_NE(form, nullptr);
  // Changed in the database while the form is open, which leaves the form believing that the
  // invoice is still authorized.
  Run("UPDATE electronic_receipts SET sri_status = 'NO AUTORIZADO' WHERE transaction_id = " + S(sale));
  // Queued before the click, since the confirmation is what leads to the local question. Without
  // it the presenter would agree and the sale would be voided.
  presenter_->answers.push_back(false);  // the person declines the local void this time
  form->findChild<QLineEdit*>(QStringLiteral("voidReason"))->setText(QStringLiteral("Error en el precio"));
  form->findChild<QLineEdit*>(QStringLiteral("voidPassword"))->setText(QString::fromStdString(Password()));
  form->ConfirmButton()->click();

  ASSERT_TRUE(WaitForMessage(QStringLiteral("La Factura ya no está Autorizada")));
  // Waits until the question is the latest entry. The notice was seen just before, so at least two
  // entries exist and the index below stays in range.
  ASSERT_TRUE(WaitUntil([&] { return presenter_->seen.back().title == QStringLiteral("Confirmar Anulación"); }));
  ASSERT_TRUE(testing::DrainWorkers());
  // The question is last, so the notice is the entry before it: with two messages seen, index 0.
  const auto& told = presenter_->seen[presenter_->seen.size() - 2];
  EXPECT_TRUE(told.text.contains(QStringLiteral("(estado \"NO AUTORIZADO\")"))) << told.text.toStdString();
  EXPECT_TRUE(told.text.contains(QStringLiteral("no se anuló nada"))) << told.text.toStdString();
  EXPECT_TRUE(presenter_->Errors().empty());
  EXPECT_FALSE(IsVoided(sale));
  EXPECT_EQ(VoidingOf(sale), 0);
  EXPECT_TRUE(sri.Calls().empty());
}

TEST_F(VoidDialogTest, ACancelledCreditNoteIsStillTakenBackUnderItsOwnDeadline) {
  const std::int64_t sale = AuthorizedSale(customer_);
  // The answer is held back until Release(), which keeps the request in flight long enough to
  // cancel it.
  sri.QueueReception({Held(Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML"))});

  ui_.openVoidDialog(sale);
  ConfirmCreditNote(QStringLiteral("Error en el precio"), QString::fromStdString(Password()));
  // Cancelling is of interest only after the document has gone out; before that there would be no
  // refusal to act upon.
  ASSERT_TRUE(sri.WaitForCalls(1));
  QDialog* progress = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    // The list can hold entries that have become null, hence the check before use. The progress
    // window has no object name to go by here, so it is found by its title among the visible ones.
    for (const auto& dialog : presenter_->opened) {
      if (dialog && dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Procesando...")) progress = dialog;
    }
    return progress != nullptr;
  }));
  progress->findChild<QPushButton*>()->click();  // "Cancelar"
  // Released after the click, so the refusal arrives at an operation that is already cancelled.
  sri.Release();

  // The void must go away although the person cancelled: were the revert tied to the cancelled
  // operation, the sale would stay voided without a credit note.
  EXPECT_TRUE(WaitUntil([&] { return !IsVoided(sale) && VoidingOf(sale) == 0; }));
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_TRUE(presenter_->Errors().empty());  // cancelled: nothing is shown
}

TEST_F(VoidDialogTest, EverythingElseIsVoidedLocallyAfterTheConfirmation) {
  const auto expense_category = InsertCategory("Arriendo", "Egreso");
  const std::int64_t no_receipt = NewSale(customer_, "Venta sin factura");
  const std::int64_t returned = NewSale(customer_, "Venta devuelta");
  sri.QueueReception({Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")});
  // The emission is meant to fail: it leaves a sale whose invoice was returned, which is voided
  // locally like one without any invoice.
  ASSERT_FALSE(backend_.sri->EmitirFactura(base::Context::Background(), returned, Password()));
  const std::int64_t expense =
      InsertTransaction(account_, expense_category, "EGR-202601-0001", "2026-01-10", 600, "Arriendo local");
  // Clears what the returned invoice left on the fake authority, so that the check for no calls
  // after the loop speaks of the voids alone.
  sri.Reset();
  // An expense, a sale without a receipt and a sale whose invoice was returned: none has an
  // authorized invoice, so all three take the local path with the same question.
  for (const std::int64_t id : {expense, no_receipt, returned}) {
    presenter_->seen.clear();
    ui_.openVoidDialog(id);
    ASSERT_TRUE(WaitForMessage(QStringLiteral("Transacción anulada con éxito."))) << id;
    EXPECT_EQ(presenter_->seen.front().title, QStringLiteral("Confirmar Anulación"));
    EXPECT_EQ(presenter_->seen.front().text,
              QStringLiteral("Está seguro que desea anular esta Transacción?. Anular la transacción creará una "
                             "contrapartida interna"));
    EXPECT_TRUE(IsVoided(id)) << id;
  }
  EXPECT_TRUE(sri.Calls().empty());

  // Declining the confirmation changes nothing; a second void is refused.
  const std::int64_t kept = NewSale(customer_, "Venta que se queda");
  presenter_->answers.push_back(false);
  ui_.openVoidDialog(kept);
  // A declined question produces no message to wait for, so a wrong void is given a moment to
  // happen.
  testing::Settle(200);
  EXPECT_FALSE(IsVoided(kept));
  presenter_->seen.clear();
  // The expense was voided in the loop above, so this second attempt is refused, whatever a
  // question would have been answered.
  ui_.openVoidDialog(expense);
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  EXPECT_EQ(presenter_->Errors().front(), QStringLiteral("La transacción ya ha sido anulada"));
}

TEST_F(VoidDialogTest, RefusalsBeforeAnyChange) {
  const std::int64_t final_consumer = AuthorizedSale(NewCustomer("9999999999999"));
  ui_.openVoidDialog(final_consumer);
  // Read without any wait: the refusal is already there when openVoidDialog returns, and no form
  // follows it.
  ASSERT_EQ(presenter_->Errors().size(), 1u);
  EXPECT_EQ(presenter_->Errors()[0],
            QStringLiteral("NORMARTIVA SRI 2026: No se pueden anular facturas de CONSUMIDOR FINAL una vez autorizadas."));
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("sriVoidForm")), nullptr);

  const std::int64_t sale = AuthorizedSale(customer_);
  struct Case {
    const char* reason;
    const char* password;
    const char* error;
  };
  // Each case has one bad field, so the error can be tied to it. A reason made of three blanks
  // counts as missing, just as an empty one would.
  for (const Case& c : {Case{"   ", "clave", "El motivo es obligatorio para el SRI"},
                        Case{"Error en el precio", "", "La contraseña es obligatoria"}}) {
    presenter_->seen.clear();
    ui_.openVoidDialog(sale);
    ConfirmCreditNote(QString::fromUtf8(c.reason), QString::fromUtf8(c.password));
    // Again there is no wait, because the fields are checked during the click itself, before any
    // work is handed on.
    ASSERT_EQ(presenter_->Errors().size(), 1u) << c.error;
    EXPECT_EQ(presenter_->Errors()[0], QString::fromUtf8(c.error));
  }
  EXPECT_FALSE(IsVoided(final_consumer));
  EXPECT_FALSE(IsVoided(sale));
  EXPECT_TRUE(sri.Calls().empty());
}

TEST_F(VoidDialogTest, TheRowsVoidButtonOpensTheDialog) {
  const std::int64_t sale = NewSale(customer_);
  auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
  ui_.navList->setCurrentItem(items[0]);
  // The rows arrive after the page is opened; until the single sale is listed there is no cell to
  // click on.
  ASSERT_TRUE(WaitUntil([&] { return ui_.transactionList && ui_.transactionList->model()->rowCount() == 1; }));
  ASSERT_TRUE(testing::WindowExposed(ui_.mainWindow));
  QTableView* table = ui_.transactionList;
  // The buttons in the actions column are not widgets, so the place to click is worked out: the
  // cell's rectangle from the table, then the button's part of it from the delegate.
  const QRect cell = table->visualRect(ui_.transactionModel->index(0, TransactionTableModel::kActions));
  const QRect button = TransactionRowDelegate::ButtonRect(cell, TransactionRowDelegate::Button::kVoid);
  // Sent to the viewport, because visualRect gives its rectangle in viewport coordinates; sent to
  // the table itself, the click would be off by the headers.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());

  ASSERT_TRUE(WaitForMessage(QStringLiteral("Transacción anulada con éxito.")));
  EXPECT_TRUE(IsVoided(sale));
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("voucherDialog")), nullptr);  // not the voucher
}

}  // namespace
}  // namespace sorlen::ui
