#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/error.h"
#include "domain/paginated_result.h"
#include "domain/tax_payer.h"
#include "logging/logger.h"
#include "ui/components/form_dialog.h"
#include "ui/components/picker_dialog.h"
#include "ui/components/taxpayer/customer_picker_service.h"

class QWidget;

namespace sorlen::ui::components::taxpayer {

// The customer picker of the sale dialogs: one page of customers at a time, searched by
// identification, name or trade name, with a quick create that hands the new customer back
// as the choice.
class CustomerSearchDialog : public std::enable_shared_from_this<CustomerSearchDialog> {
 public:
  using OnSelected = std::function<void(const domain::TaxPayer&)>;

  CustomerSearchDialog(QWidget* window, std::shared_ptr<logging::Logger> logger,
                       std::shared_ptr<CustomerPickerService> service, OnSelected on_selected);

  void Show();

  // The open picker and the open quick-create form, or null.
  PickerDialog* Dialog() const { return dialog_; }
  FormDialog* CreateForm() const { return create_form_; }
  const std::vector<domain::TaxPayer>& Customers() const { return customers_; }
  const QString& SearchTerm() const { return search_term_; }

 private:
  void FilterTaxPayers(const QString& text, bool on_worker);
  void LoadTaxPayers(std::int64_t page, std::int64_t page_size);
  void StartLoad(std::int64_t page);
  void Apply(std::uint64_t ticket, base::Result<domain::PaginatedResult<domain::TaxPayer>> loaded);
  void Choose(int row);
  void ShowCreateDialog();
  // A refusal brings the form back through `back`, as it was typed.
  void QuickCreate(domain::TaxPayer customer, std::shared_ptr<FormReturn> back);
  std::int64_t PageSize() const;

  QPointer<QWidget> window_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<CustomerPickerService> service_;
  OnSelected on_selected_;
  QPointer<PickerDialog> dialog_;
  QPointer<FormDialog> create_form_;
  std::vector<domain::TaxPayer> customers_;
  std::int64_t total_count_ = 0;
  QString search_text_;
  QString search_term_;
  LoadTickets tickets_;
};

std::shared_ptr<CustomerSearchDialog> NewCustomerSearchDialog(QWidget* window, std::shared_ptr<logging::Logger> logger,
                                                              std::shared_ptr<CustomerPickerService> service,
                                                              CustomerSearchDialog::OnSelected on_selected);

// The customer of the quick create: identification type "05" for exactly 10 bytes, else "04",
// and one default "Matriz" address.
domain::TaxPayer QuickCustomer(const std::string& identification, const std::string& name, const std::string& email,
                               const std::string& address);

}  // namespace sorlen::ui::components::taxpayer
