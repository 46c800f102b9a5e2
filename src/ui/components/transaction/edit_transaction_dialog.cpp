/*
 * Loads a stored sale with its lines on a worker, fills an entry form with them on the UI thread
 * and writes the edited sale back on another worker. Whether the receipt is still open is checked
 * twice, after the load and again just before the update, because the form may stay open in
 * between. The category, the reimbursed documents and the sale number are kept in members rather
 * than read from the form: Fill sets them, and they are added back when the sale is submitted.
 * Fill therefore has to run before the form is presented.
 */
#include "ui/components/transaction/edit_transaction_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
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
#include "ui/components/transaction/receipt_rules.h"
#include "ui/components/transaction/save_warning.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::transaction {

namespace {

// One context with this limit serves all four service calls in Show.
constexpr std::chrono::seconds kLoadTimeout{10};
// When this runs out, RefreshCustomer gives up silently and the form stays usable.
constexpr std::chrono::seconds kCustomerTimeout{2};
// Covers both the fresh read of the receipt and the update in Submit.
constexpr std::chrono::seconds kSaveTimeout{10};

// The sale as stored, with its reimbursed documents: an edit keeps them and their totals.
constexpr domain::TransactionOptions kWithReimbursements{.LoadReimbursements = true};

// Maps a stored payment code to the index given to SelectPaymentMethod, so the numbers must follow
// the order of the form's choices. An empty or unlisted code lands on 0, the first one.
int PaymentPosition(const std::string& code) {
  if (code == domain::kPaymentCard) return 1;
  if (code == domain::kPaymentFinancialSystem) return 2;
  return 0;
}

// An edit is refused once the receipt went to the authority and was not sent back.
base::Status CheckReceiptOpen(const domain::Transaction& sale) {
  // A sale without a receipt is open too. The empty braces are the success status.
  if (!sale.ElectronicReceipt || ReceiptIsOpen(sale.ElectronicReceipt->SRIStatus)) return {};
  return base::Fail(ClosedReceiptMessage(sale.ElectronicReceipt->SRIStatus), base::ErrorKind::InvalidInput);
}

}  // namespace

// The account comes from the caller and not from the loaded sale; Submit passes it to BuildSale.
// Show and Submit call shared_from_this, so the object must already be owned by a shared_ptr when
// they run.
EditTransactionDialog::EditTransactionDialog(QWidget* main_window, std::shared_ptr<logging::Logger> logger,
                                             SaleServices services, std::function<void()> callback,
                                             std::int64_t transaction_id, std::int64_t account_id,
                                             domain::User current_user)
    : main_window_(main_window),
      logger_(std::move(logger)),
      services_(std::move(services)),
      callback_(std::move(callback)),
      transaction_id_(transaction_id),
      account_id_(account_id),
      current_user_(std::move(current_user)) {}

void EditTransactionDialog::Show() {
  QPointer<BusyDialog> progress = OpenBusyDialog(main_window_, QStringLiteral("Cargando..."));
  QPointer<QObject> receiver = progress.data();
  // The dialog lives on with the load; the form keeps it once open.
  RunInWorker([self = shared_from_this(), services = services_, id = transaction_id_, receiver] {
    const auto ctx = base::Context::Background().WithTimeout(kLoadTimeout);
    // The lambda gathers every early return into one outcome, so errors and data reach the UI
    // thread the same way. A failed read of the sale or its lines ends the load, while the
    // categories and the issuer may be absent.
    base::Result<Loaded> outcome = [&]() -> base::Result<Loaded> {
      auto sale = services.transactions->GetTransactionByID(ctx, id, kWithReimbursements);
      if (!sale) return std::unexpected(sale.error());
      auto items = services.transactions->GetItemsByTransactionID(ctx, id);
      if (!items) return std::unexpected(items.error());
      Loaded loaded{.sale = std::move(*sale), .items = std::move(*items), .categories = {}, .issuer = {}};
      // Defaults only: failures leave them out.
      if (auto categories = services.categories->GetAllCategories(ctx)) loaded.categories = std::move(*categories);
      // Two layers are tested: the call may fail, and a successful call may still find no active
      // issuer. The double dereference below needs both to hold.
      if (auto issuer = services.issuers->GetActive(ctx, {}); issuer && issuer->has_value()) {
        loaded.issuer = std::move(**issuer);
      }
      return loaded;
    }();
    // "Cargando..." goes with its window: a window closed meanwhile drops the result.
    RunOnUiThread(receiver, [self, receiver, outcome = std::move(outcome)]() mutable {
      // The busy window is finished before the branches below, so neither an error message nor the
      // form appears while it is still up.
      if (auto* progress = qobject_cast<BusyDialog*>(receiver.data())) progress->Finish();
      if (!outcome) {
        ShowError(self->main_window_, outcome.error());
        return;
      }
      // A closed receipt stops here, before a form is built. Submit repeats the check against what
      // is stored by then.
      if (auto open = CheckReceiptOpen(outcome->sale); !open) {
        ShowError(self->main_window_, open.error());
        return;
      }
      self->Open(std::move(*outcome));
    });
  });
}

// Builds the form, connects it, fills it and presents it, in that order. Without an issuer the tax
// rate falls back to kVatRate15 and the business type is empty.
void EditTransactionDialog::Open(Loaded loaded) {
  const std::int64_t default_tax_rate = loaded.issuer ? loaded.issuer->DefaultTaxRate : domain::kVatRate15;
  const std::string business_type = loaded.issuer ? loaded.issuer->BusinessType : std::string();
  // This object owns the category search, which holds the callback below. A shared pointer in that
  // callback would close a cycle and neither would be freed.
  std::weak_ptr<EditTransactionDialog> weak = weak_from_this();
  // Created on the first opening and reused if the form is opened again.
  if (!category_search_) {
    category_search_ = category::NewCategorySearchDialog(main_window_, logger_, services_.categories,
                                                         [weak](const domain::Category& chosen) {
                                                           if (auto self = weak.lock()) {
                                                             self->HandleCategorySelect(chosen);
                                                           }
                                                         });
    category_search_->SetFilterType("Ingreso");
    category_search_->SetAddCategoryOpener(category::AddCategoryOpenerOf(logger_, services_.categories));
  }

  auto* form = new SaleFormDialog(
      EditFormTexts(), business_type, default_tax_rate,
      [weak](const std::vector<domain::TransactionItem>&) {
        if (auto self = weak.lock()) self->UpdateTotals();
      },
      main_window_);
  form->setObjectName(QStringLiteral("editTransactionDialog"));
  // Set before the connections and before Fill, since UpdateTotals and Fill both reach the form
  // through form_.
  form_ = form;
  // The form is the context object, so these connections end with it. The plain `this` relies on
  // the shared pointer that the PresentForm callback captures.
  QObject::connect(form->TipEntry(), &QLineEdit::textChanged, form, [this] { UpdateTotals(); });
  QObject::connect(form->CategoryButton(), &QToolButton::clicked, form, [this] { category_search_->Show(); });
  form->ConnectCustomerPicker(logger_, services_.tax_payers);
  Fill(loaded);
  form->PresentForm([self = shared_from_this(), form](std::shared_ptr<FormReturn> back) {
    // Read supplies what the form holds, and the next three lines add what only this object knows.
    // all_at_zero comes from the same CountsAsExpense that UpdateTotals uses, so the saved sale
    // follows the same rule as the totals on screen.
    SaleEntry entry = form->Read();
    entry.reimbursements = self->reimbursements_;
    entry.category_id = self->selected_category_id_;
    entry.all_at_zero = self->CountsAsExpense();
    self->Submit(std::move(entry), std::move(back));
  });
}

// Copies the loaded sale into the form and into the members that Submit and UpdateTotals read
// later. The tip's textChanged signal is already connected, so setting it can recompute the totals
// halfway through.
void EditTransactionDialog::Fill(const Loaded& loaded) {
  const domain::Transaction& sale = loaded.sale;
  number_ = sale.TransactionNumber;
  categories_ = loaded.categories;
  reimbursements_ = sale.Reimbursements;
  form_->NumberLabel()->setText(QStringLiteral("#") + QString::fromStdString(sale.TransactionNumber));
  form_->DateEntry()->SetDate(sale.TransactionDate);
  form_->GuideEntry()->setText(QString::fromStdString(sale.RemissionGuide));
  form_->PlateEntry()->setText(QString::fromStdString(sale.PlateNumber));
  form_->SupplierRucEntry()->setText(QString::fromStdString(sale.OriginalSupplierRUC));
  form_->ReceiptNumberEntry()->setText(QString::fromStdString(sale.OriginalReceiptNumber));
  // Written with two decimals, so a tip of 2.5 shows as 2.50.
  form_->TipEntry()->setText(QString::fromStdString(ExactAmount(sale.TipAmount).ToFixed(2)));
  form_->SelectPaymentMethod(PaymentPosition(sale.PaymentMethodCode));
  // A term of zero means none was stored, and both term and unit keep the form's defaults.
  if (sale.PaymentTerm > 0) {
    form_->TermEntry()->setText(QString::number(sale.PaymentTerm));
    const int unit = form_->UnitSelect()->findText(QString::fromStdString(sale.PaymentTimeUnit));
    // findText gives -1 for a unit that is not in the list. Passing that on would clear the
    // selection, so the default stays instead.
    if (unit >= 0) form_->UnitSelect()->setCurrentIndex(unit);
  }
  if (sale.AttachmentPath && !sale.AttachmentPath->empty()) form_->KeepStoredAttachment(*sale.AttachmentPath);
  // Fetched on a worker, so the customer may appear after the form is already open.
  if (sale.TaxPayerID) RefreshCustomer(*sale.TaxPayerID);
  selected_category_id_ = sale.CategoryID;
  // The name is found only if the categories were loaded. Otherwise the label stays as it was, but
  // the stored id is kept and saved again.
  for (const auto& category : categories_) {
    if (category.ID == selected_category_id_) form_->CategoryLabel()->setText(QString::fromStdString(category.Name));
  }
  // Comes last so that a recomputation of the totals finds the tip, the category and the
  // reimbursed documents in place.
  form_->Items()->SetItems(loaded.items);
}

// Fetches the customer by id and puts it in the form. A failure is not reported. The weak pointer
// keeps a pending fetch from prolonging this object's life, and form_ is tested again because the
// form may have closed meanwhile.
void EditTransactionDialog::RefreshCustomer(std::int64_t customer_id) {
  QPointer<QObject> receiver = form_.data();
  RunInWorker([weak = weak_from_this(), tax_payers = services_.tax_payers, customer_id, receiver] {
    auto customer = tax_payers->GetByID(base::Context::Background().WithTimeout(kCustomerTimeout), customer_id, {});
    if (!customer) return;
    RunOnUiThread(receiver, [weak, customer = std::move(*customer)] {
      auto self = weak.lock();
      if (self && self->form_) self->form_->SetCustomer(customer);
    });
  });
}

void EditTransactionDialog::HandleCategorySelect(const domain::Category& category) {
  // The search is filtered to "Ingreso", but this method is public, so the type is checked here as
  // well. A refused category leaves the previous choice untouched.
  if (category.Type != "Ingreso") {
    ShowError(main_window_, QStringLiteral("este diálogo es solo para Ventas (Ingresos)"));
    return;
  }
  selected_category_id_ = category.ID;
  if (form_) form_->CategoryLabel()->setText(QString::fromStdString(category.Name));
  // A stored "Egreso" category may just have been replaced by an income one, which changes what
  // CountsAsExpense returns.
  UpdateTotals();
}

// Looks only in the categories loaded with the sale. An id missing there, after a failed load or
// for a category added since, counts as income.
bool EditTransactionDialog::CountsAsExpense() const {
  for (const auto& category : categories_) {
    if (category.ID == selected_category_id_) return category.Type == "Egreso";
  }
  return false;
}

void EditTransactionDialog::UpdateTotals() {
  // form_ is a QPointer and turns null once the form is destroyed.
  if (!form_) return;
  form_->ShowTotals(ComputeTotals(form_->Items()->Items(), reimbursements_,
                                  AmountOrZero(form_->TipEntry()->text().toStdString()), CountsAsExpense()));
}

// Validates the entry, then stores it on a worker. The checks stop at the first problem: no items,
// then no date, then the tip, then the computed amounts. Each refusal names the field concerned
// and leaves the stored sale alone.
void EditTransactionDialog::Submit(SaleEntry entry, std::shared_ptr<FormReturn> back) {
  const char* failure = nullptr;
  QWidget* field = nullptr;
  if (entry.items.empty()) {
    field = form_->Items();
    failure = "agregue al menos un ítem";
  } else if (!entry.date) {
    field = form_->DateEntry()->Entry();
    failure = "fecha inválida";
  }
  if (failure != nullptr) {
    back->Refuse(QString::fromUtf8(failure), field);
    return;
  }
  if (auto tip = UnstorableAmountMessage("propina", entry.tip)) {
    back->Refuse(QString::fromStdString(*tip), form_->TipEntry());
    return;
  }
  domain::Transaction sale = BuildSale(entry, account_id_);
  if (auto fits = domain::CheckAmountsFitColumns(sale); !fits) {
    back->Refuse(fits.error(), form_->Items());
    return;
  }
  // BuildSale gets only the entry and the account, so the identity of the stored sale is restored
  // here. Without the id the update would not know which sale to change.
  sale.ID = transaction_id_;
  sale.TransactionNumber = number_;

  QPointer<BusyDialog> progress = OpenBusyDialog(main_window_, QStringLiteral("Guardando..."));
  // The main window receives the result, not the busy window as in Show: closing the busy window
  // must not lose the outcome of a save.
  QPointer<QObject> receiver = main_window_.data();
  RunInWorker([self = shared_from_this(), sale = std::move(sale), back = std::move(back), progress,
               receiver]() mutable {
    const auto ctx = base::Context::Background().WithTimeout(kSaveTimeout);
    // The receipt may have gone to the authority since the form opened.
    auto stored = self->services_.transactions->GetTransactionByID(ctx, sale.ID, {});
    // A failed read is turned into a failed status, so the update is skipped and the error takes
    // the same way back as a closed receipt.
    base::Status open = stored ? CheckReceiptOpen(*stored) : base::Status(std::unexpected(stored.error()));
    auto saved = open ? self->services_.transactions->UpdateTransaction(ctx, sale, self->current_user_)
                      : base::Result<SavedTransaction>(std::unexpected(open.error()));
    RunOnUiThread(receiver, [self, back, progress, saved = std::move(saved)] {
      if (progress) progress->Finish();
      if (!saved) {
        // No field is named, since the refusal comes from the service or the receipt check and not
        // from one input.
        back->Refuse(saved.error());
        return;
      }
      // The plain success message appears only when ShowSaveWarning returns false, so the person
      // sees one message and not two.
      if (!ShowSaveWarning(self->main_window_, *saved)) {
        ShowInformation(self->main_window_, QStringLiteral("Éxito"), QStringLiteral("Transacción actualizada"));
      }
      // Reached only after a successful save, with or without a warning.
      if (self->callback_) self->callback_();
    });
  });
}

std::shared_ptr<EditTransactionDialog> NewEditTransactionDialog(QWidget* main_window,
                                                                std::shared_ptr<logging::Logger> logger,
                                                                SaleServices services, std::function<void()> callback,
                                                                std::int64_t transaction_id, std::int64_t account_id,
                                                                domain::User current_user) {
  // Shared ownership is required, because Show hands shared_from_this to its worker.
  return std::make_shared<EditTransactionDialog>(main_window, std::move(logger), std::move(services),
                                                 std::move(callback), transaction_id, account_id,
                                                 std::move(current_user));
}

}  // namespace sorlen::ui::components::transaction
