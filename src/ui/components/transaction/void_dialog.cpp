#include "ui/components/transaction/void_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <chrono>

#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/long_running_operation.h"
#include "ui/components/transaction/receipt_rules.h"

namespace sorlen::ui::components::transaction {

namespace {

constexpr std::chrono::seconds kLoadTimeout{5};
// The revert and its question run under a deadline of their own: a cancelled or failed
// emission must still be able to take the void back.
constexpr std::chrono::seconds kRevertTimeout{30};

base::Context RevertContext() { return base::Context::Background().WithTimeout(kRevertTimeout); }

// How a void ended that did not fail.
struct VoidOutcome {
  enum class Kind { kLocal, kCreditNote, kCreditNotePending, kCreditNoteUnchecked } kind = Kind::kLocal;
  std::string access_key;   // kCreditNote
  std::string pending;      // kCreditNotePending, kCreditNoteUnchecked: what is known of the credit note
  std::string void_number;  // kCreditNoteUnchecked: the voiding movement's number, when it could be read
  std::optional<base::Error> refusal;  // why the credit note failed, when the void was taken back
  // The sale as stored once the service refused the path because its receipt had changed.
  std::optional<domain::Transaction> changed;
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The sale as stored now, when its receipt allows another path than `asked`; the service then
// refused the void for that reason and nothing was voided.
std::optional<domain::Transaction> PathChangedSince(TransactionService& service, const base::Context& ctx,
                                                    std::int64_t tx_id, VoidPath asked) {
  auto stored = service.GetTransactionByID(ctx, tx_id, {});
  if (!stored) return std::nullopt;
  auto allowed = application::service::VoidPathFor(*stored);
  if (!allowed || *allowed == asked) return std::nullopt;
  return std::move(*stored);
}

// The voiding movement's number as the transactions list shows it; empty when it cannot be read.
std::string VoidNumber(TransactionService& service, std::int64_t void_id) {
  auto voiding = service.GetTransactionByID(RevertContext(), void_id, {});
  return voiding ? voiding->TransactionNumber : std::string();
}

}  // namespace

VoidTransactionDialog::VoidTransactionDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                             std::shared_ptr<TransactionService> service,
                                             std::shared_ptr<SriService> sri_service,
                                             std::shared_ptr<TaxPayerService> tax_service,
                                             std::function<void()> callback, std::int64_t tx_id,
                                             domain::User current_user)
    : main_win_(main_win),
      logger_(std::move(logger)),
      service_(std::move(service)),
      sri_service_(std::move(sri_service)),
      tax_service_(std::move(tax_service)),
      callback_(std::move(callback)),
      tx_id_(tx_id),
      current_user_(std::move(current_user)) {}

void VoidTransactionDialog::Show() {
  const base::Context ctx = base::Context::Background().WithTimeout(kLoadTimeout);
  auto loaded = service_->GetTransactionByID(ctx, tx_id_, {});
  if (!loaded) {
    ShowError(main_win_, base::Error::Wrap(loaded.error(), "error cargando transacción"));
    return;
  }
  AskFor(ctx, *loaded);
}

void VoidTransactionDialog::AskFor(const base::Context& ctx, const domain::Transaction& tx) {
  // The same rule the service applies when the void is stored: a refusal known now is shown
  // before any question. It says why in full, whichever path the void would have taken.
  auto path = application::service::VoidPathFor(tx);
  if (!path) {
    ShowError(main_win_, path.error());
    return;
  }
  if (*path == VoidPath::kWithCreditNote) {
    ShowSRIVoidDialog(ctx, tx);
  } else {
    ShowLocalVoidDialog();
  }
}

void VoidTransactionDialog::TellPathChanged(const domain::Transaction& tx) {
  QString title;
  QString text;
  if (application::service::VoidPathFor(tx) == VoidPath::kWithCreditNote) {
    title = QStringLiteral("La Factura fue Autorizada");
    text = QStringLiteral("Mientras se confirmaba la anulación, el SRI autorizó la factura electrónica de esta venta. "
                          "Una factura autorizada solo se anula emitiendo una Nota de Crédito, así que no se anuló "
                          "nada.\n\nA continuación puede anularla con su Nota de Crédito.");
  } else {
    const QString state = tx.ElectronicReceipt
                              ? QStringLiteral("estado \"%1\"").arg(Text(tx.ElectronicReceipt->SRIStatus))
                              : QStringLiteral("sin factura electrónica");
    title = QStringLiteral("La Factura ya no está Autorizada");
    text = QStringLiteral("Mientras se confirmaba la anulación, cambió la factura electrónica de esta venta (%1): ya "
                          "no se anula con Nota de Crédito, así que no se anuló nada.\n\nA continuación puede "
                          "anularla internamente.")
               .arg(state);
  }
  ShowInformation(main_win_, title, text, [self = shared_from_this(), tx] {
    self->AskFor(base::Context::Background().WithTimeout(kLoadTimeout), tx);
  });
}

void VoidTransactionDialog::ShowLocalVoidDialog() {
  ShowConfirmation(main_win_, QStringLiteral("Confirmar Anulación"),
                   QStringLiteral("Está seguro que desea anular esta Transacción?. Anular la transacción creará una "
                                  "contrapartida interna"),
                   [self = shared_from_this()](bool confirmed) {
                     if (confirmed) self->ExecuteVoid(std::nullopt, nullptr);
                   });
}

void VoidTransactionDialog::ShowSRIVoidDialog(const base::Context& ctx, const domain::Transaction& tx) {
  if (!tx.TaxPayerID) {
    ShowError(main_win_, QStringLiteral("error: no se puede validar el cliente. Posible Consumidor Final."));
    return;
  }
  // The service's rule, told before the form: a customer that cannot be read is no final
  // consumer as far as this check knows.
  auto customer = tax_service_->GetByID(ctx, *tx.TaxPayerID, {});
  if (auto allowed = application::service::CheckCreditNoteCustomer(
          customer ? std::optional<domain::TaxPayer>(std::move(*customer)) : std::nullopt);
      !allowed) {
    ShowError(main_win_, allowed.error());
    return;
  }

  auto* form = new FormDialog(QStringLiteral("Anular Factura SRI"), QStringLiteral("Emitir Nota de Crédito"),
                              QStringLiteral("Cancelar"), main_win_);
  form->setObjectName(QStringLiteral("sriVoidForm"));
  auto* notice = new QLabel(
      QStringLiteral("Esta factura está AUTORIZADA por el SRI.\nSe emitirá una NOTA DE CRÉDITO para anularla legalmente."),
      form);
  form->Form()->AddRow(QStringLiteral("ATENCIÓN"), notice);
  auto* reason = new QLineEdit(form);
  reason->setObjectName(QStringLiteral("voidReason"));
  reason->setPlaceholderText(QStringLiteral("Razón de la anulación (Obligatorio)"));
  form->Form()->AddRow(QStringLiteral("Motivo"), reason);
  auto* password = new QLineEdit(form);
  password->setObjectName(QStringLiteral("voidPassword"));
  password->setEchoMode(QLineEdit::Password);
  password->setPlaceholderText(QStringLiteral("Contraseña de Firma Electrónica (Obligatorio)"));
  form->Form()->AddRow(QStringLiteral("Contraseña"), password);
  form->resize(500, 300);
  form->PresentForm([self = shared_from_this(), reason, password, original = tx.ID](std::shared_ptr<FormReturn> back) {
    if (reason->text().trimmed().isEmpty()) {
      back->Refuse(QStringLiteral("el motivo es obligatorio para el SRI"), reason);
      return;
    }
    if (password->text().isEmpty()) {
      back->Refuse(QStringLiteral("la contraseña es obligatoria"), password);
      return;
    }
    self->ExecuteVoid(SriVoidParams{reason->text().toStdString(), password->text().toStdString(), original},
                      std::move(back));
  });
}

void VoidTransactionDialog::ExecuteVoid(std::optional<SriVoidParams> params, std::shared_ptr<FormReturn> form) {
  auto outcome = std::make_shared<VoidOutcome>();
  auto operation = [service = service_, sri = sri_service_, logger = logger_, tx_id = tx_id_, user = current_user_,
                    params, outcome](const base::Context& token) -> base::Status {
    const VoidPath path = params ? VoidPath::kWithCreditNote : VoidPath::kLocal;
    auto void_id = service->VoidTransaction(token, tx_id, path, user);
    if (!void_id) {
      // The service decided the path on the receipt as stored at the void, which may have
      // changed since the question was asked. Any other failure is told as it is.
      if (void_id.error().HasCode(application::service::kVoidPathRefused)) {
        if (auto changed = PathChangedSince(*service, token, tx_id, path)) {
          outcome->changed = std::move(changed);
          return {};
        }
      }
      return base::Wrap(void_id.error(), params ? "error en la anulación con Nota de Crédito"
                                                : "error en la anulación local");
    }
    if (!params) return {};

    auto key = sri->EmitirNotaCredito(token, *void_id, params->OriginalTxID, params->Motivo, params->Password);
    // The stored receipt decides: refused or never sent may be taken back, anything that may
    // be at the authority stays.
    auto revertible = sri->CanRevertVoid(RevertContext(), *void_id);
    const bool may_revert = revertible && *revertible;
    if (key && revertible && !may_revert) {
      outcome->kind = VoidOutcome::Kind::kCreditNote;
      outcome->access_key = *key;
      return {};
    }
    const base::Error failure = key ? base::Error("el SRI no autorizó la Nota de Crédito") : key.error();
    if (revertible && !may_revert) {
      logger->Printf("Fallo SRI (%s). Anulación %ld conservada: la Nota de Crédito queda pendiente de sincronización",
                     failure.Message(), *void_id);
      outcome->kind = VoidOutcome::Kind::kCreditNotePending;
      outcome->pending = ReceiptFailureText(failure);
      return {};
    }
    logger->Printf("Fallo SRI (%s). Revirtiendo anulación local %ld...", failure.Message(), *void_id);
    // Without the answer the revert is still tried: it deletes no credit note that may be at
    // the authority, so it succeeds only when none was stored or the authority refused it.
    auto reverted = service->RevertVoidTransaction(RevertContext(), *void_id);
    if (reverted) {
      base::Error refusal = base::Error::WrapAs(
          failure, "error SRI: " + ReceiptFailureText(failure) + ". La anulación ha sido cancelada");
      // Nothing was kept, so the form comes back for another try (a wrong signing password),
      // unless the person cancelled.
      if (token.Done()) return base::Fail(std::move(refusal));
      outcome->refusal = std::move(refusal);
      return {};
    }
    logger->Printf("CRITICAL: Falló reversión de anulación %ld: %s", *void_id, reverted.error().Message());
    if (!revertible) {
      logger->Printf("No se pudo comprobar la Nota de Crédito de la anulación %ld: %s", *void_id,
                     revertible.error().Message());
      outcome->kind = VoidOutcome::Kind::kCreditNoteUnchecked;
      outcome->pending = key ? "enviada con la clave " + *key : ReceiptFailureText(failure);
      outcome->void_number = VoidNumber(*service, *void_id);
      return {};
    }
    return base::Fail(base::Error::WrapAs(failure, "error SRI: " + ReceiptFailureText(failure) +
                                                       ". ADVERTENCIA: Falló la reversión local: " +
                                                       CauseText(reverted.error()).toStdString()));
  };

  const QString title =
      params ? QStringLiteral("Emitiendo Nota de Crédito SRI...") : QStringLiteral("Anulando internamente...");
  HandleLongRunningOperation(main_win_, title, std::move(operation), [self = shared_from_this(), outcome, form] {
    if (outcome->changed) {
      self->TellPathChanged(*outcome->changed);
      return;
    }
    if (outcome->refusal) {
      form->Refuse(*outcome->refusal);
      return;
    }
    QString title = QStringLiteral("Éxito");
    QString text;
    switch (outcome->kind) {
      case VoidOutcome::Kind::kLocal:
        text = QStringLiteral("Transacción anulada con éxito.");
        break;
      case VoidOutcome::Kind::kCreditNote:
        text = QStringLiteral("✅ Nota de Crédito Emitida.\n\nClave: %1\n\nEl comprobante está siendo procesado por el "
                              "SRI y se enviará al cliente automáticamente al ser autorizado.")
                   .arg(Text(outcome->access_key));
        break;
      case VoidOutcome::Kind::kCreditNotePending:
        title = QStringLiteral("Nota de Crédito Pendiente");
        text = QStringLiteral("La transacción fue anulada, pero el SRI aún no confirma la Nota de Crédito (%1).\n\nLa "
                              "Nota de Crédito queda pendiente y se sincronizará automáticamente.")
                   .arg(Text(outcome->pending));
        break;
      case VoidOutcome::Kind::kCreditNoteUnchecked:
        title = QStringLiteral("Nota de Crédito sin Confirmar");
        text = QStringLiteral("La transacción quedó anulada, pero no se pudo comprobar el estado de su Nota de "
                              "Crédito (%1).\n\nPara terminarla, abra la anulación %2 en Transacciones y vea su "
                              "comprobante: si no muestra ninguna Nota de Crédito, pulse \"Emitir Nota de Crédito\" "
                              "en él; si la muestra, su estado dice si el SRI ya la autorizó.")
                   .arg(Text(outcome->pending),
                        outcome->void_number.empty() ? QStringLiteral("de esta venta (ANU-...)")
                                                     : Text(outcome->void_number));
        break;
    }
    ShowInformation(self->main_win_, title, text);
    if (self->callback_) self->callback_();
  });
}

std::shared_ptr<VoidTransactionDialog> NewVoidTransactionDialog(
    QWidget* main_win, std::shared_ptr<logging::Logger> logger, std::shared_ptr<TransactionService> service,
    std::shared_ptr<SriService> sri_service, std::shared_ptr<TaxPayerService> tax_service,
    std::function<void()> callback, std::int64_t tx_id, domain::User current_user) {
  return std::make_shared<VoidTransactionDialog>(main_win, std::move(logger), std::move(service),
                                                 std::move(sri_service), std::move(tax_service), std::move(callback),
                                                 tx_id, std::move(current_user));
}

}  // namespace sorlen::ui::components::transaction
