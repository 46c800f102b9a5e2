/*
 * Runs the entry of a new sale from the empty form to the stored transaction and the offer to
 * invoice it. Show builds the form and its callbacks, the category and reimbursement pickers put
 * their results into this object, and Submit checks the entry, saves it on a worker and returns to
 * the UI thread. Saved then reports the outcome and, for income, leads on to OfferInvoice. Widgets
 * are touched on the UI thread only; the worker gets its own copy of the sale. A shared_ptr must
 * own the object, as pending callbacks keep it alive.
 */
#include "ui/components/transaction/add_transaction_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <chrono>
#include <utility>

#include "base/context.h"
#include "domain/codes.h"
#include "domain/transaction_amounts.h"
#include "ui/components/category/add_category_dialog.h"
#include "ui/components/category/category_search_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/taxpayer/customer_search_dialog.h"
#include "ui/components/busy_dialog.h"
#include "ui/components/transaction/reimbursement_dialog.h"
#include "ui/components/transaction/save_warning.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::transaction {

namespace {

// The look-up and the save run one after the other, each with its own limit, so a sale without a
// chosen customer is given up to 5 + 15 = 20 seconds.
constexpr std::chrono::seconds kFinalConsumerTimeout{5};
constexpr std::chrono::seconds kSaveTimeout{15};

}  // namespace

AddTransactionDialog::AddTransactionDialog(QWidget* main_window, std::shared_ptr<logging::Logger> logger,
                                           SaleServices services, std::function<void()> callback,
                                           std::int64_t account_id, domain::User current_user,
                                           EmitInvoiceNow emit_invoice_now)
    : main_window_(main_window),
      logger_(std::move(logger)),
      services_(std::move(services)),
      callback_(std::move(callback)),
      account_id_(account_id),
      current_user_(std::move(current_user)),
      emit_invoice_now_(std::move(emit_invoice_now)) {}

void AddTransactionDialog::Show() {
  // These values stand when the look-up fails or finds no active issuer. The result wraps an
  // optional, so both layers are tested before the issuer is read.
  std::string business_type = "Comercio General";
  std::int64_t default_tax_rate = domain::kVatRate15;
  // Only a default: a failed look-up is not reported.
  if (auto issuer = services_.issuers->GetActive(base::Context::Background(), {}); issuer && issuer->has_value()) {
    business_type = (*issuer)->BusinessType;
    default_tax_rate = (*issuer)->DefaultTaxRate;
  }

  // The item callback is handed over while the form is being constructed and owns nothing; the
  // strong reference is the one in the submit handler below.
  std::weak_ptr<AddTransactionDialog> weak = weak_from_this();
  auto* form = new SaleFormDialog(
      EntryFormTexts(), business_type, default_tax_rate,
      [weak](const std::vector<domain::TransactionItem>&) {
        if (auto self = weak.lock()) self->UpdateTotals();
      },
      main_window_);
  form->setObjectName(QStringLiteral("addTransactionDialog"));
  form_ = form;
  form->CategoryLabel()->setText(QStringLiteral("Ninguna seleccionada"));
  form->DateEntry()->SetDate(base::Date::Today());
  form->UnitSelect()->setCurrentIndex(0);
  form->SelectPaymentMethod(0);
  form->GuideEntry()->setPlaceholderText(QStringLiteral("001-001-000000001 (Opcional)"));
  form->TipEntry()->setText(QStringLiteral("0.00"));
  form->PlateEntry()->setPlaceholderText(QStringLiteral("ABC-1234"));

  // The form is the context object of these connections, so Qt drops them when it is destroyed and
  // the raw pointer is not used after that.
  QObject::connect(form->TipEntry(), &QLineEdit::textChanged, form, [this] { UpdateTotals(); });
  QObject::connect(form->CategoryButton(), &QToolButton::clicked, form, [this] { OpenCategorySearch(); });
  form->ConnectCustomerPicker(logger_, services_.tax_payers);
  QObject::connect(form->ReimbursementButton(), &QPushButton::clicked, form, [this] { OpenReimbursementDialog(); });
  // The widgets' callbacks above hold `this`; the form keeps the dialog alive while it is open.
  form->PresentForm([self = shared_from_this(), form](std::shared_ptr<FormReturn> back) {
    // The form knows nothing of the reimbursements and the category, which are kept in this
    // object, so they are added to what it read. Without a category the ID is left as read, and
    // Submit refuses the entry.
    SaleEntry entry = form->Read();
    entry.reimbursements = self->reimbursements_;
    if (self->selected_category_) entry.category_id = self->selected_category_->ID;
    self->Submit(std::move(entry), std::move(back));
  });
  // The tip was set to "0.00" before its signal was connected, so the first totals have to be
  // computed here.
  UpdateTotals();
}

// Recomputes everything from the items, the reimbursements and the tip instead of adjusting the
// previous totals, so it can be called after a change to any of them. It does nothing once the
// form is gone.
void AddTransactionDialog::UpdateTotals() {
  if (!form_) return;
  form_->ShowTotals(ComputeTotals(form_->Items()->Items(), reimbursements_,
                                  AmountOrZero(form_->TipEntry()->text().toStdString())));
}

void AddTransactionDialog::OpenCategorySearch() {
  auto picker = category::NewCategorySearchDialog(form_, logger_, services_.categories,
                                                  [weak = weak_from_this()](const domain::Category& chosen) {
                                                    auto self = weak.lock();
                                                    if (!self || !self->form_) return;
                                                    // The choice is kept here and the label merely
                                                    // displays it, so the form has to be told explicitly
                                                    // that it was edited.
                                                    self->selected_category_ = chosen;
                                                    self->form_->MarkEdited();
                                                    self->form_->CategoryLabel()->setText(
                                                        QString::fromStdString(chosen.Name));
                                                  });
  // Limits the picker to the type that Saved later compares with to decide whether an invoice is
  // offered. It is set before Show so that the picker opens with it.
  picker->SetFilterType("Ingreso");
  picker->SetAddCategoryOpener(category::AddCategoryOpenerOf(logger_, services_.categories));
  picker->Show();
}

// Each confirmed document is appended, and the label shows the new count: after the second one it
// reads "2 Reembolsos Agregados". The totals depend on the list, so they are updated last.
void AddTransactionDialog::OpenReimbursementDialog() {
  NewReimbursementDialog(form_, [weak = weak_from_this()](const domain::Reimbursement& document) {
    auto self = weak.lock();
    if (!self || !self->form_) return;
    self->reimbursements_.push_back(document);
    self->form_->ReimbursementLabel()->setText(
        QStringLiteral("%1 Reembolsos Agregados").arg(self->reimbursements_.size()));
    self->UpdateTotals();
  })->Show();
}

// Checks run in a fixed order and only the first failure is reported: with no items and no date,
// the user hears about the items. Each refusal goes through back with the widget it concerns, and
// nothing is stored before all of them have passed.
void AddTransactionDialog::Submit(SaleEntry entry, std::shared_ptr<FormReturn> back) {
  const char* failure = nullptr;
  QWidget* field = nullptr;
  if (entry.items.empty()) {
    field = form_->Items();
    failure = "debe agregar al menos un ítem";
  } else if (!entry.date) {
    field = form_->DateEntry()->Entry();
    failure = "formato de fecha inválido";
  } else if (!selected_category_) {
    field = form_->CategoryButton();
    failure = "por favor, seleccione una categoría";
  }
  if (failure != nullptr) {
    // The messages are UTF-8 literals with accented letters, so they need fromUtf8 rather than a
    // Latin-1 conversion.
    back->Refuse(QString::fromUtf8(failure), field);
    return;
  }
  if (auto tip = UnstorableAmountMessage("propina", entry.tip)) {
    back->Refuse(QString::fromStdString(*tip), form_->TipEntry());
    return;
  }
  domain::Transaction sale = BuildSale(entry, account_id_);
  // This check needs the finished sale, so it comes after BuildSale, but still before the busy
  // dialog opens and the worker starts.
  if (auto fits = domain::CheckAmountsFitColumns(sale); !fits) {
    back->Refuse(fits.error(), form_->Items());
    return;
  }

  // Both pointers are guarded, because the busy dialog or the main window may be destroyed while
  // the worker is running.
  QPointer<BusyDialog> progress = OpenBusyDialog(main_window_, QStringLiteral("Espere..."));
  QPointer<QObject> receiver = main_window_.data();
  // The lambda is mutable because the worker fills in the customer and later moves the sale out.
  // Its shared reference keeps services_ and current_user_ valid for the whole call.
  RunInWorker([self = shared_from_this(), sale = std::move(sale), back = std::move(back), progress,
               receiver]() mutable {
    if (!sale.TaxPayerID) {
      // The final consumer when nobody was chosen; without it the sale has no customer.
      auto final_consumer = self->services_.tax_payers->GetByIdentification(
          base::Context::Background().WithTimeout(kFinalConsumerTimeout),
          std::string(domain::kFinalConsumerIdentification), {});
      if (final_consumer) sale.TaxPayerID = final_consumer->ID;
    }
    auto created = self->services_.transactions->CreateTransaction(
        base::Context::Background().WithTimeout(kSaveTimeout), sale, self->current_user_);
    // The sale is moved only after CreateTransaction has returned, so Saved reads sale.ID as that
    // call left it.
    RunOnUiThread(receiver, [self, back, progress, created = std::move(created), sale = std::move(sale)] {
      if (progress) progress->Finish();
      if (!created) {
        // Refusing hands the form back for another try; the chosen category and the reimbursements
        // are still held here and are sent again with it.
        back->Refuse(base::Error::Wrap(created.error(), "error al crear la Transacción"));
        return;
      }
      self->Saved(sale, *created);
    });
  });
}

// selected_category_ is set at this point, since Submit refuses an entry without one and nothing
// here clears it. A type other than "Ingreso" gets a plain success message, unless a warning took
// its place, and callback_ runs at once. For income callback_ waits until the invoice question is
// answered.
void AddTransactionDialog::Saved(const domain::Transaction& sale, const SavedTransaction& saved) {
  if (selected_category_->Type != "Ingreso") {
    if (!ShowSaveWarning(main_window_, saved)) {
      ShowInformation(main_window_, QStringLiteral("Éxito"), QStringLiteral("Transacción creada exitosamente!"));
    }
    if (callback_) callback_();
    return;
  }
  // The sale is stored either way: what is missing is told first, then invoicing is offered.
  auto offer_invoice = [self = shared_from_this(), id = sale.ID] { self->OfferInvoice(id); };
  // The offer is either passed to the warning to follow it or called directly when no warning was
  // shown, so the question is not asked twice.
  if (!ShowSaveWarning(main_window_, saved, offer_invoice)) offer_invoice();
}

void AddTransactionDialog::OfferInvoice(std::int64_t id) {
  ShowChoice(main_window_, QStringLiteral("Transacción Creada"),
             QStringLiteral("La venta se registró exitosamente.\n¿Desea emitir la factura electrónica al SRI en este "
                            "momento?"),
             QStringLiteral("Emitir Factura Ahora"), QStringLiteral("Cerrar"), Consequence::kProceeds,
             [self = shared_from_this(), id](bool emit_now) {
               // Runs for both answers, and before invoicing starts, so the caller learns of the
               // stored sale even if the user declines. Either callback may be empty.
               if (self->callback_) self->callback_();
               if (emit_now && self->emit_invoice_now_) self->emit_invoice_now_(id);
             });
}

std::shared_ptr<AddTransactionDialog> NewAddTransactionDialog(QWidget* main_window,
                                                              std::shared_ptr<logging::Logger> logger,
                                                              SaleServices services, std::function<void()> callback,
                                                              std::int64_t account_id, domain::User current_user,
                                                              AddTransactionDialog::EmitInvoiceNow emit_invoice_now) {
  // Creation through make_shared is what lets Show and the pickers use shared_from_this and
  // weak_from_this.
  return std::make_shared<AddTransactionDialog>(main_window, std::move(logger), std::move(services),
                                                std::move(callback), account_id, std::move(current_user),
                                                std::move(emit_invoice_now));
}

}  // namespace sorlen::ui::components::transaction
