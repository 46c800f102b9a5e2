/*
 * Emits the invoice or credit note of a transaction and reports what the authority answered. The
 * prompt collects the signature password, a long-running operation sends the document and reloads
 * the transaction, and a verdict dialog shows the resulting receipt. The completion callback runs
 * only after that dialog is dismissed. EmitsCreditNote chooses the document both at the prompt and
 * at the sending, from the same copy of the transaction, so the two agree. The callbacks hold
 * shared pointers to the handler, which keeps it alive between the steps.
 */
#include "ui/components/transaction/emission_handler.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "ui/components/custom_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/long_running_operation.h"
#include "ui/components/bundled_icons.h"
#include "ui/components/transaction/receipt_rules.h"
#include "ui/components/transaction/receipt_status_feed.h"

namespace sorlen::ui::components::transaction {

namespace {

// Sent when the reason is left blank. It is also filled in for an invoice, where EmitirFactura
// takes no reason.
constexpr const char* kDefaultReason = "Corrección";

// Whether this emission left a receipt the authority refused: a refused status that the
// receipt did not have before it (a failure before sending leaves the old receipt as it was).
bool IsFreshRefusal(const domain::Transaction& before, const domain::Transaction& after) {
  // No receipt, or one that is not refused, cannot be a fresh refusal.
  if (!after.ElectronicReceipt || !IsRefused(after.ElectronicReceipt->SRIStatus)) return false;
  if (!before.ElectronicReceipt) return true;
  const domain::ElectronicReceipt& old = *before.ElectronicReceipt;
  const domain::ElectronicReceipt& now = *after.ElectronicReceipt;
  // One difference is enough. A second refusal with the same key, status and message but a new
  // CreatedAt counts as fresh; if all four match, this is the old receipt and the emission failed
  // before replacing it.
  return old.AccessKey != now.AccessKey || old.SRIStatus != now.SRIStatus || old.SRIMessage != now.SRIMessage ||
         old.CreatedAt != now.CreatedAt;
}

}  // namespace

EmissionHandler::EmissionHandler(QWidget* parent, std::shared_ptr<TransactionService> tx_service,
                                 std::shared_ptr<SriService> sri_service, Completion on_complete)
    : parent_(parent),
      tx_service_(std::move(tx_service)),
      sri_service_(std::move(sri_service)),
      on_complete_(std::move(on_complete)) {}

// Asks for the password, and for a credit note also the reason, then passes both to EmitDocument.
// The prompt opens over `over` if given, otherwise over the handler's parent.
void EmissionHandler::PromptPasswordAndEmit(const domain::Transaction& tx, QWidget* over) {
  auto* prompt = new FormDialog(QStringLiteral("Seguridad"), QStringLiteral("Emitir"), QStringLiteral("Cancelar"),
                                over != nullptr ? over : parent_.data());
  prompt->setObjectName(QStringLiteral("emissionPrompt"));
  auto* password = new QLineEdit(prompt);
  password->setObjectName(QStringLiteral("signaturePassword"));
  password->setEchoMode(QLineEdit::Password);
  // "Emitir" stays disabled, and Enter with it, until there is a password to sign with.
  prompt->Form()->AddRow(QStringLiteral("Contraseña Firma:"), password,
                         [](const QString& text) -> std::optional<QString> {
                           if (text.isEmpty()) return QStringLiteral("ingrese la contraseña de la firma electrónica");
                           return std::nullopt;
                         });
  // Stays null for an invoice, and the callback below tests it before reading the text.
  QLineEdit* reason = nullptr;
  if (EmitsCreditNote(tx)) {
    reason = new QLineEdit(prompt);
    reason->setObjectName(QStringLiteral("creditNoteReason"));
    reason->setPlaceholderText(QStringLiteral("Razón de la corrección"));
    prompt->Form()->AddRow(QStringLiteral("Motivo (NC):"), reason);
  }
  prompt->resize(450, 200);
  // The transaction is captured by value because the prompt is answered after this method has
  // returned. The two line edits are children of the prompt and are read while its answer is
  // handled.
  prompt->Present([self = shared_from_this(), tx, password, reason](bool confirmed) {
    if (!confirmed) return;
    const QString typed_reason = reason != nullptr ? reason->text() : QString();
    const QString sent_reason = typed_reason.isEmpty() ? QString::fromUtf8(kDefaultReason) : typed_reason;
    self->EmitDocument(tx, password->text().toStdString(), sent_reason.toStdString());
  });
}

void EmissionHandler::EmitDocument(const domain::Transaction& tx, const std::string& password,
                                   const std::string& reason) {
  const bool credit_note = EmitsCreditNote(tx);
  // Carries the reloaded transaction from the operation to the success callback, which share this
  // one object.
  auto reloaded = std::make_shared<domain::Transaction>();
  // Captures copies of the services and the transaction, so the operation touches no member of the
  // handler while it runs.
  auto operation = [tx_service = tx_service_, sri_service = sri_service_, tx, password, reason, credit_note,
                    reloaded](const base::Context& token) -> base::Status {
    base::Status emitted;
    if (credit_note) {
      // A credit note needs the sale it corrects. Without that link the operation ends before
      // anything is sent or announced.
      if (!tx.VoidsTransactionID) {
        return base::Fail("error de datos: esta transacción de anulación no está vinculada a una factura original");
      }
      // Takes two ids: the void itself, then the sale it voids. The returned key is not used, only
      // whether the call succeeded.
      if (auto key = sri_service->EmitirNotaCredito(token, tx.ID, *tx.VoidsTransactionID, reason, password); !key) {
        emitted = base::Fail(key.error());
      }
    } else {
      emitted = sri_service->EmitirFactura(token, tx.ID, password);
    }
    // Failed or not, the receipt may have changed (a failed sending is stored as "ERROR_RED").
    ReceiptStatuses().Announce();
    // Reloaded even after a failure, because IsFreshRefusal compares this receipt with the one in
    // `tx` to tell a refused document from a failed sending.
    auto loaded = tx_service->GetTransactionByID(token, tx.ID, {});
    // The authority returning the document is its verdict, not a failure of the emission.
    if (!emitted && !(loaded && IsFreshRefusal(tx, *loaded))) {
      // If the reload failed too, the emission error is the one reported, since it is tested
      // first.
      return base::Fail(UnreachableAuthorityAsSpanish(emitted.error(), credit_note));
    }
    // Here the emission itself succeeded, so the message says the document was sent and only its
    // new state could not be read.
    if (!loaded) return base::Wrap(loaded.error(), "documento enviado, pero error al recargar estado");
    *reloaded = std::move(*loaded);
    // A fresh refusal also ends here as a success, which is how it reaches ShowSRIFeedback instead
    // of an error message.
    return {};
  };
  HandleLongRunningOperation(
      parent_,
      credit_note ? QStringLiteral("Emitiendo Nota de Crédito al SRI...") : QStringLiteral("Emitiendo Factura al SRI..."),
      std::move(operation), [self = shared_from_this(), reloaded] {
        self->ShowSRIFeedback(*reloaded, [self, reloaded] {
          if (self->on_complete_) self->on_complete_(*reloaded);
        });
      });
}

// Shows the verdict on the receipt and calls `dismissed` once the dialog closes. Without a receipt
// there is nothing to show, so `dismissed` runs at once and the caller's next step still happens.
void EmissionHandler::ShowSRIFeedback(const domain::Transaction& tx, std::function<void()> dismissed) {
  if (!tx.ElectronicReceipt) {
    if (dismissed) dismissed();
    return;
  }
  const Verdict verdict = VerdictFor(*tx.ElectronicReceipt);
  auto* content = new QWidget();
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(6, 6, 6, 6);
  row->setSpacing(14);
  auto* icon = new QLabel(content);
  icon->setObjectName(QStringLiteral("verdictIcon"));
  icon->setPixmap(BundledIcon(verdict.icon).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);
  row->addWidget(icon);
  auto* message = new QLabel(verdict.message, content);
  message->setObjectName(QStringLiteral("verdictMessage"));
  // Left to itself, QLabel guesses the format and would render a message containing tags as rich
  // text.
  message->setTextFormat(Qt::PlainText);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(message, 1);

  QDialog* dialog = NewCustomDialog(verdict.title, content, QStringLiteral("Aceptar"), parent_);
  dialog->setObjectName(QStringLiteral("sriVerdict"));
  // A verdict is only read: Enter closes it, as it closes any message box.
  if (QPushButton* accept = DismissButton(dialog)) accept->setDefault(true);
  // Leaves the icon's name readable on the dialog, since the pixmap in the label no longer tells
  // which one was chosen.
  dialog->setProperty("verdictIcon", verdict.icon);
  // finished is emitted for acceptance and rejection alike, so closing with Escape also runs the
  // callback. The result code makes no difference.
  QObject::connect(dialog, &QDialog::finished, dialog, [dismissed = std::move(dismissed)](int) {
    if (dismissed) dismissed();
  });
  Presenter().Open(dialog);
}

std::shared_ptr<EmissionHandler> NewEmissionHandler(QWidget* parent,
                                                    std::shared_ptr<TransactionService> tx_service,
                                                    std::shared_ptr<SriService> sri_service,
                                                    EmissionHandler::Completion on_complete) {
  // Must be owned by a shared_ptr: PromptPasswordAndEmit and EmitDocument both call
  // shared_from_this.
  return std::make_shared<EmissionHandler>(parent, std::move(tx_service), std::move(sri_service),
                                           std::move(on_complete));
}

}  // namespace sorlen::ui::components::transaction
