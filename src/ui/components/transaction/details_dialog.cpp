/*
 * Shows the voucher of one transaction and runs the actions its electronic receipt allows. A
 * worker loads the transaction together with facts about the sale it voids or the movement that
 * voids it; the UI thread then stores them in the members and builds the window from those. A
 * change in receipt statuses repeats the load and swaps the content inside the open window.
 * Buttons read the members when clicked, so they act on the state loaded last. A finished emission
 * or email closes the voucher and notifies the owner through a callback.
 */
#include "ui/components/transaction/details_dialog.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>
#include <system_error>

#include "base/clock.h"
#include "ui/components/busy_dialog.h"
#include "ui/components/custom_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/file_prompts.h"
#include "ui/components/importance.h"
#include "ui/components/long_running_operation.h"
#include "ui/components/bundled_icons.h"
#include "ui/components/transaction/receipt_rules.h"
#include "ui/components/transaction/receipt_status_feed.h"
#include "ui/components/transaction/voucher_content.h"
#include "ui/components/ui_thread.h"
#include "ui/components/window_focus.h"

namespace sorlen::ui::components::transaction {

namespace {

constexpr std::chrono::seconds kLoadTimeout{10};
constexpr std::chrono::seconds kRideTimeout{10};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Used for the voucher's own transaction; the related sale and voiding movement are read with
// narrower options.
domain::TransactionOptions AllRelations() {
  return domain::ApplyOptions<domain::TransactionOptions>({domain::WithAllRelations});
}

// Qt's own words about a file, for the log, under what they mean to a person.
base::Error FileFailure(const QFileDevice& file, const std::string& step) {
  std::string reason;
  switch (file.error()) {
    case QFileDevice::PermissionsError:
      reason = "no tiene permiso para usar esa ubicación";
      break;
    case QFileDevice::OpenError:
      reason = "la carpeta no existe o no tiene permiso para escribir en ella";
      break;
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
      reason = "no se pudo escribir (revise el espacio libre en el disco)";
      break;
    default:
      reason = "el sistema no permitió la operación";
  }
  // For a full disk the person reads the step followed by "no se pudo escribir (revise el espacio
  // libre en el disco)", while the file name and Qt's text go in the technical part.
  return base::Explain(file.fileName().toStdString() + ": " + file.errorString().toStdString(), step + ": " + reason);
}

// Copies the rendered RIDE to where the user chose; the destination appears only whole.
base::Status CopyRide(const std::filesystem::path& ride, const QString& destination) {
  QFile source(QString::fromStdString(ride.string()));
  if (!source.open(QIODevice::ReadOnly)) return base::Fail(FileFailure(source, "no se pudo leer el RIDE generado"));
  const QByteArray bytes = source.readAll();
  // readAll returns whatever it managed to read and does not report a failure itself, so the error
  // state is checked before the bytes are used.
  if (source.error() != QFileDevice::NoError) return base::Fail(FileFailure(source, "no se pudo leer el RIDE generado"));
  QSaveFile target(destination);
  // QSaveFile writes to a temporary file and puts it in place on commit. A failed open, a short
  // write or a failed commit stops the chain, and an existing file at the destination stays as it
  // was.
  if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
    return base::Fail(FileFailure(target, "no se pudo guardar el RIDE en " + destination.toStdString()));
  }
  return {};
}

QPushButton* ActionButton(const QString& text, const QString& icon, const QString& name, Importance importance,
                          QWidget* parent) {
  auto* button = new QPushButton(BundledIcon(icon), text, parent);
  button->setObjectName(name);
  SetImportance(button, importance);
  return button;
}

}  // namespace

// Stores the id alone; the rest of the transaction arrives with Show. The emission handler is
// attached by NewDetailsDialog, so an object built directly has none.
DetailsDialog::DetailsDialog(QWidget* parent, std::int64_t transaction_id,
                             std::shared_ptr<TransactionService> tx_service,
                             std::shared_ptr<SriService> sri_service, std::function<void()> on_changed)
    : parent_(parent),
      tx_service_(std::move(tx_service)),
      sri_service_(std::move(sri_service)),
      on_changed_(std::move(on_changed)) {
  tx_.ID = transaction_id;
}

// Works on its arguments and touches no member, so a worker can run it while the UI thread uses
// the current state. A failure to read the main transaction is returned; the related reads merely
// leave their fields at the defaults.
base::Result<DetailsDialog::Loaded> DetailsDialog::Load(TransactionService& service, std::int64_t id) {
  // One context serves the main read and the related ones, so together they share the ten seconds.
  const auto ctx = base::Context::Background().WithTimeout(kLoadTimeout);
  auto tx = service.GetTransactionByID(ctx, id, AllRelations());
  if (!tx) return base::Fail(std::move(tx.error()));
  Loaded loaded{.tx = std::move(*tx), .voided_sale_status = {}, .voided_sale_customer = {}, .credit_note_owed = false};
  // A voiding movement that has no receipt yet may still need its credit note, which depends on
  // the sale it voids: the status of that sale's receipt and its customer are kept. Once the
  // movement has a receipt of its own, this read is skipped.
  if (loaded.tx.VoidsTransactionID && !loaded.tx.ElectronicReceipt) {
    // Without it the voucher offers no credit note, which is the safe side of a failed read.
    if (auto sale = service.GetTransactionByID(ctx, *loaded.tx.VoidsTransactionID, {.LoadTaxPayer = true});
        sale && sale->ElectronicReceipt) {
      loaded.voided_sale_status = sale->ElectronicReceipt->SRIStatus;
      loaded.voided_sale_customer = std::move(sale->TaxPayer);
    }
  }
  const auto& receipt = loaded.tx.ElectronicReceipt;
  // The opposite view, from the voided sale. If sale 10 is authorized and was voided by movement
  // 11, a note is owed while 11 has no receipt. As soon as 11 has one, whatever its status, the
  // flag stays false.
  if (loaded.tx.IsVoided && loaded.tx.VoidedByTransactionID && receipt &&
      receipt->SRIStatus == domain::kStatusAutorizado) {
    // Likewise: a failed read offers no credit note.
    if (auto voiding = service.GetTransactionByID(ctx, *loaded.tx.VoidedByTransactionID, {})) {
      loaded.credit_note_owed = !voiding->ElectronicReceipt.has_value();
    }
  }
  return loaded;
}

// No voucher exists yet, so the parent window receives the result and carries the error message.
// The id is copied before the worker starts, which spares the worker from reading tx_.
void DetailsDialog::Show() {
  QPointer<BusyDialog> busy = OpenBusyDialog(parent_, QStringLiteral("Cargando detalles..."));
  QPointer<QObject> receiver = parent_.data();
  RunInWorker([self = shared_from_this(), receiver, busy, id = tx_.ID] {
    auto loaded = Load(*self->tx_service_, id);
    RunOnUiThread(receiver, [self, busy, loaded = std::move(loaded)]() mutable {
      if (busy) busy->Finish();
      if (!loaded) {
        ShowError(self->parent_, base::Error::Wrap(loaded.error(), "error cargando datos"));
        return;
      }
      self->Open(std::move(*loaded));
    });
  });
}

// Runs on the UI thread. The members must be filled before BuildContent, which reads them to
// choose the text and the buttons.
void DetailsDialog::Open(Loaded loaded) {
  tx_ = std::move(loaded.tx);
  voided_sale_status_ = std::move(loaded.voided_sale_status);
  voided_sale_customer_ = std::move(loaded.voided_sale_customer);
  credit_note_owed_ = loaded.credit_note_owed;
  // The holder stays in the dialog for its whole life; Refresh replaces the child inside it, so
  // the window keeps its size and place.
  auto* holder = new QWidget();
  holder->setObjectName(QStringLiteral("voucherContent"));
  auto* holder_layout = new QVBoxLayout(holder);
  holder_layout->setContentsMargins(0, 0, 0, 0);
  holder_layout->addWidget(BuildContent());
  QDialog* dialog = NewCustomDialog(QStringLiteral("Comprobante de Transacción"), holder, QStringLiteral("Cerrar"),
                                    parent_);
  dialog->setObjectName(QStringLiteral("voucherDialog"));
  // The open voucher keeps this object, and so its handler, alive.
  QObject::connect(dialog, &QObject::destroyed, [self = shared_from_this()] {});
  // The dialog is the context object, so the connection ends with it. The weak pointer leaves the
  // destroyed connection above as the one that keeps this object alive for the window.
  QObject::connect(&ReceiptStatuses(), &ReceiptStatusFeed::changed, dialog,
                   [weak = weak_from_this()] {
                     if (auto self = weak.lock()) self->Refresh();
                   });
  dialog_ = dialog;
  content_ = holder;
  dialog->resize(900, 800);
  Presenter().Open(dialog);
  // Over the voucher: over the main window, a window manager may leave it behind the voucher,
  // without the keyboard.
  if (auto_emit_) emission_handler_->PromptPasswordAndEmit(tx_, dialog);
}

// Reloads in the background with no busy dialog, since it is started by a status change and not by
// the person. The dialog is the receiver, and content_ is checked again because the window may
// close during the read.
void DetailsDialog::Refresh() {
  if (!dialog_) return;
  RunInWorker([self = shared_from_this(), receiver = QPointer<QObject>(dialog_.data()), id = tx_.ID] {
    auto loaded = Load(*self->tx_service_, id);
    RunOnUiThread(receiver, [self, loaded = std::move(loaded)]() mutable {
      // An unreadable transaction leaves the voucher as it was; its actions still work.
      if (!loaded || !self->content_) return;
      self->tx_ = std::move(loaded->tx);
      self->voided_sale_status_ = std::move(loaded->voided_sale_status);
      self->voided_sale_customer_ = std::move(loaded->voided_sale_customer);
      self->credit_note_owed_ = loaded->credit_note_owed;
      // Called from the event loop, never from a handler of the content it replaces. The keys
      // stay on the action they were on ("Emitir" after a failed emission), not on "Cerrar".
      RebuildKeepingFocus(self->content_, [&self] {
        QLayout* layout = self->content_->layout();
        // takeAt hands over the layout item, and deleting the item does not delete its widget, so
        // both are deleted. The loop empties the layout before the new content goes in; otherwise
        // old and new would be stacked.
        while (QLayoutItem* old = layout->takeAt(0)) {
          delete old->widget();
          delete old;
        }
        layout->addWidget(self->BuildContent());
      });
    });
  });
}

// Builds a fresh tree from the current members, for the first opening and for each refresh. The
// receipt block sits outside the scroll area, so its buttons stay visible while the body scrolls.
QWidget* DetailsDialog::BuildContent() {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (QWidget* block = BuildReceiptBlock(tx_, BuildActions())) layout->addWidget(block);
  auto* scroll = new QScrollArea(content);
  scroll->setObjectName(QStringLiteral("voucherScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(BuildVoucherBody(tx_));
  // The stretch of 1 gives the spare height to the body, not to the receipt block.
  layout->addWidget(scroll, 1);
  return content;
}

// Returns null when no action applies, so that no empty row is laid out. The current time is one
// of the inputs, so the same transaction may get different buttons at a later rebuild.
QWidget* DetailsDialog::BuildActions() {
  const std::vector<ReceiptAction> actions = ReceiptActionsFor(tx_, base::Now(), voided_sale_status_, credit_note_owed_);
  if (actions.empty()) return nullptr;
  auto* row = new QWidget();
  row->setObjectName(QStringLiteral("receiptActions"));
  auto* box = new QHBoxLayout(row);
  box->setContentsMargins(0, 4, 0, 4);
  box->setSpacing(10);
  // The handlers hold weak references, so a button does not prolong the life of this object.
  const std::weak_ptr<DetailsDialog> weak = weak_from_this();
  // Wires a button to a member function without arguments and adds it to the row. Emission needs
  // the transaction and the dialog, so it has its own lambda below.
  auto on_click = [&](QPushButton* button, void (DetailsDialog::*action)()) {
    QObject::connect(button, &QPushButton::clicked, button, [weak, action] {
      if (auto self = weak.lock()) ((*self).*action)();
    });
    box->addWidget(button);
  };
  // Reads tx_ at the click, not when the button was made, and prompts over the voucher.
  auto emit_now = [weak] {
    if (auto self = weak.lock()) self->emission_handler_->PromptPasswordAndEmit(self->tx_, self->dialog_);
  };
  // The buttons appear in the order in which the rules return the actions.
  for (const ReceiptAction action : actions) {
    switch (action) {
      case ReceiptAction::kEmit: {
        auto* button = ActionButton(QStringLiteral("Emitir Factura Electrónica"), QStringLiteral("confirm"),
                                    QStringLiteral("emitInvoiceButton"), Importance::kHigh, row);
        QObject::connect(button, &QPushButton::clicked, button, emit_now);
        box->addWidget(button);
        break;
      }
      case ReceiptAction::kViewRide:
        on_click(ActionButton(QStringLiteral("Ver RIDE (PDF)"), QStringLiteral("document"),
                              QStringLiteral("viewRideButton"), Importance::kMedium, row),
                 &DetailsDialog::GenerateAndShowRide);
        break;
      // A label, not a button: it reports that the email went out and has nothing to click.
      case ReceiptAction::kEmailSent: {
        auto* sent = new QLabel(QStringLiteral("✉️ Email Enviado"), row);
        sent->setObjectName(QStringLiteral("emailSentLabel"));
        sent->setAlignment(Qt::AlignCenter);
        QFont italic = sent->font();
        italic.setItalic(true);
        sent->setFont(italic);
        box->addWidget(sent);
        break;
      }
      case ReceiptAction::kSendEmail:
        on_click(ActionButton(QStringLiteral("Enviar Email"), QStringLiteral("mail"), QStringLiteral("sendEmailButton"), Importance::kWarning,
                              row),
                 &DetailsDialog::ResendEmail);
        break;
      case ReceiptAction::kSync:
        on_click(ActionButton(QStringLiteral("Sincronizar / Reintentar"), QStringLiteral("refresh"),
                              QStringLiteral("syncButton"), Importance::kMedium, row),
                 &DetailsDialog::RetryEmission);
        break;
      case ReceiptAction::kEmitCreditNote:
        on_click(ActionButton(QStringLiteral("Emitir Nota de Crédito"), QStringLiteral("confirm"),
                              QStringLiteral("emitCreditNoteButton"), Importance::kHigh, row),
                 &DetailsDialog::EmitCreditNote);
        break;
      // Takes the same path as a first emission; the name, caption and colour of the button are
      // what differ here.
      case ReceiptAction::kReEmit: {
        auto* button = ActionButton(QStringLiteral("Corregir y Re-Emitir"), QStringLiteral("confirm"),
                                    QStringLiteral("reemitButton"), Importance::kWarning, row);
        QObject::connect(button, &QPushButton::clicked, button, emit_now);
        box->addWidget(button);
        break;
      }
    }
  }
  return row;
}

// The parent is the receiver, so the save prompt can still appear if the voucher is closed while
// the RIDE is being rendered. On success the rendered file passes to AskWhereToSave, which also
// removes it.
void DetailsDialog::GenerateAndShowRide() {
  QPointer<BusyDialog> busy = OpenBusyDialog(parent_, QStringLiteral("Generando RIDE..."));
  QPointer<QObject> receiver = parent_.data();
  RunInWorker([self = shared_from_this(), receiver, busy, id = tx_.ID] {
    auto ride = self->sri_service_->GenerateRide(base::Context::Background().WithTimeout(kRideTimeout), id);
    RunOnUiThread(receiver, [self, busy, ride = std::move(ride)] {
      if (busy) busy->Finish();
      if (!ride) {
        ShowError(self->parent_, ride.error());
        return;
      }
      self->AskWhereToSave(*ride);
    });
  });
}

void DetailsDialog::AskWhereToSave(const std::filesystem::path& ride) {
  // The access key names the proposed file: a key of 123 would give "RIDE-123.pdf". With no
  // receipt the key is empty and the proposal is "RIDE-.pdf".
  const std::string key = tx_.ElectronicReceipt ? tx_.ElectronicReceipt->AccessKey : std::string();
  Files().Save(parent_, QStringLiteral("RIDE-%1.pdf").arg(Text(key)),
               [self = shared_from_this(), ride](const std::optional<QString>& destination) {
                 // Cancelling arrives here too, as an empty destination: nothing is copied and no
                 // message is shown, but the clean-up below still runs.
                 if (destination) {
                   if (auto copied = CopyRide(ride, *destination); !copied) {
                     ShowError(self->parent_, copied.error());
                   } else {
                     ShowInformation(self->parent_, QStringLiteral("Éxito"),
                                     QStringLiteral("RIDE guardado correctamente"));
                   }
                 }
                 // The rendered file is private to this showing, saved or not.
                 std::error_code ignored;
                 // The overload with an error code does not throw on a file system error, so a
                 // failed removal does not disturb the person after the save.
                 std::filesystem::remove(ride, ignored);
               });
}

// The operation captures the service and the id instead of this object. Closing the voucher and
// notifying the owner are left to the success message's follow-up, so the message is not cut short
// by them.
void DetailsDialog::ResendEmail() {
  HandleLongRunningOperation(
      parent_, QStringLiteral("Reenviando Email..."),
      [sri = sri_service_, id = tx_.ID](const base::Context& token) { return sri->ResendEmail(token, id); },
      [self = shared_from_this()] {
        ShowInformation(self->parent_, QStringLiteral("Éxito"), QStringLiteral("El correo ha sido enviado exitosamente."),
                        [self] { self->OnEmissionComplete(); });
      });
}

// Synchronises the receipt with the authority, reloads the transaction and shows the outcome.
// Without a receipt there is nothing to synchronise, and the call does nothing.
void DetailsDialog::RetryEmission() {
  if (!tx_.ElectronicReceipt) return;
  // Shared by the operation, which fills it as its last step, and the success handler, which reads
  // it. After a failure it remains an empty transaction that nobody reads.
  auto reloaded = std::make_shared<domain::Transaction>();
  // The receipt is copied into the operation, and the lambda is mutable so that SyncReceipt gets a
  // copy it may change; tx_ stays untouched. Whether this concerns a credit note is also settled
  // here, before the operation starts.
  auto operation = [tx_service = tx_service_, sri = sri_service_, receipt = *tx_.ElectronicReceipt, id = tx_.ID,
                    credit_note = EmitsCreditNote(tx_), reloaded](const base::Context& token) mutable -> base::Status {
    auto synced = sri->SyncReceipt(token, receipt, false);
    // Announced before the result is examined, so listeners are told after a failed
    // synchronisation as well.
    ReceiptStatuses().Announce();
    if (!synced) return base::Wrap(UnreachableAuthorityAsSpanish(synced.error(), credit_note), "error de sincronización");
    // Read without relations: this copy serves the feedback, while the voucher's own data comes
    // from Load.
    auto loaded = tx_service->GetTransactionByID(token, id, {});
    if (!loaded) return base::Wrap(loaded.error(), "sincronizado, pero error al recargar");
    *reloaded = std::move(*loaded);
    return {};
  };
  HandleLongRunningOperation(parent_, QStringLiteral("Sincronizando con SRI..."), std::move(operation),
                             [self = shared_from_this(), reloaded] {
                               self->emission_handler_->ShowSRIFeedback(*reloaded,
                                                                        [self] { self->OnEmissionComplete(); });
                             });
}

void DetailsDialog::EmitCreditNote() {
  // The customer of the sale the note annuls: a void's voucher read it with the voided sale.
  const auto& customer = tx_.VoidsTransactionID ? voided_sale_customer_ : tx_.TaxPayer;
  // Checked before the handler prompts, so a customer who cannot receive a credit note is reported
  // before the person types a reason or a password.
  if (auto allowed = application::service::CheckCreditNoteCustomer(customer); !allowed) {
    ShowError(dialog_, allowed.error());
    return;
  }
  // The handler emits a voiding movement's credit note, prompting for its reason; a voided
  // sale's voucher emits its void's.
  emission_handler_->PromptPasswordAndEmit(CreditNoteMovement(tx_), dialog_);
}

// Common end of emission, retry and email. The callers hold a shared pointer, so the object
// outlives the closing of its own window. The owner is notified even if the window is already
// gone.
void DetailsDialog::OnEmissionComplete() {
  if (dialog_) dialog_->close();
  if (on_changed_) on_changed_();
}

// The emission handler is attached after construction because its callback needs a weak pointer to
// the finished object. A shared one would form a cycle, since the details own the handler and the
// handler owns the callback. The services are copied into the first call and moved into the
// second, so that order matters.
std::shared_ptr<DetailsDialog> NewDetailsDialog(QWidget* parent, std::int64_t transaction_id,
                                                std::shared_ptr<TransactionService> tx_service,
                                                std::shared_ptr<SriService> sri_service,
                                                std::function<void()> on_changed) {
  auto details = std::make_shared<DetailsDialog>(parent, transaction_id, tx_service, sri_service, std::move(on_changed));
  details->emission_handler_ =
      NewEmissionHandler(parent, std::move(tx_service), std::move(sri_service),
                         [weak = std::weak_ptr<DetailsDialog>(details)](const domain::Transaction&) {
                           if (auto self = weak.lock()) self->OnEmissionComplete();
                         });
  return details;
}

}  // namespace sorlen::ui::components::transaction
