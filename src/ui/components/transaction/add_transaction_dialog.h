#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/category.h"
#include "domain/reimbursement.h"
#include "domain/tax_payer.h"
#include "domain/transaction.h"
#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/transaction/sale_form_dialog.h"
#include "ui/components/transaction/services.h"

class QWidget;

namespace sorlen::ui::components::transaction {

// The services a sale dialog works with, each under the transaction dialogs' interface.
struct SaleServices {
  std::shared_ptr<TransactionService> transactions;
  std::shared_ptr<RecurringTransactionService> recurring;  // handed on, never called here
  std::shared_ptr<CategoryService> categories;
  std::shared_ptr<TaxPayerService> tax_payers;
  std::shared_ptr<IssuerService> issuers;
  std::shared_ptr<SriService> sri;
};

// Entry of one sale of an account: customer, date, income category, attachment, invoice lines,
// payment data, the business type's billing row and an intermediary's reimbursed documents,
// with the totals live under the tabs. "Guardar" closes the form, checks it, and stores the
// sale on a worker; an income sale then offers to emit its invoice at once.
class AddTransactionDialog : public std::enable_shared_from_this<AddTransactionDialog> {
 public:
  // Opens the voucher of the stored sale with automatic emission.
  using EmitInvoiceNow = std::function<void(std::int64_t transaction_id)>;

  AddTransactionDialog(QWidget* main_window, std::shared_ptr<logging::Logger> logger, SaleServices services,
                       std::function<void()> callback, std::int64_t account_id, domain::User current_user,
                       EmitInvoiceNow emit_invoice_now);

  // Reads the active issuer (on the UI thread, no deadline), then opens the form.
  void Show();

  // The open form, or null.
  SaleFormDialog* Form() const { return form_; }
  const std::vector<domain::Reimbursement>& Reimbursements() const { return reimbursements_; }

 private:
  void UpdateTotals();
  void OpenCategorySearch();
  void OpenReimbursementDialog();
  // A refused sale brings the form back through `back`, as the person left it.
  void Submit(SaleEntry entry, std::shared_ptr<FormReturn> back);
  // The sale is stored; `saved` may carry what is missing.
  void Saved(const domain::Transaction& sale, const SavedTransaction& saved);
  void OfferInvoice(std::int64_t id);

  QPointer<QWidget> main_window_;
  std::shared_ptr<logging::Logger> logger_;
  SaleServices services_;
  std::function<void()> callback_;
  std::int64_t account_id_;
  domain::User current_user_;
  EmitInvoiceNow emit_invoice_now_;
  QPointer<SaleFormDialog> form_;
  std::vector<domain::Reimbursement> reimbursements_;
  std::optional<domain::Category> selected_category_;
};

std::shared_ptr<AddTransactionDialog> NewAddTransactionDialog(QWidget* main_window,
                                                              std::shared_ptr<logging::Logger> logger,
                                                              SaleServices services, std::function<void()> callback,
                                                              std::int64_t account_id, domain::User current_user,
                                                              AddTransactionDialog::EmitInvoiceNow emit_invoice_now);

}  // namespace sorlen::ui::components::transaction
