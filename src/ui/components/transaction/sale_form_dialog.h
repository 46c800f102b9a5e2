#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "domain/tax_payer.h"
#include "ui/components/entry_dialog.h"
#include "logging/logger.h"
#include "ui/components/taxpayer/customer_picker_service.h"
#include "ui/components/transaction/items_list_manager.h"
#include "ui/components/transaction/sale_amounts.h"
#include "ui/components/transaction/sale_record.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace sorlen::ui::components {
class LatinDateEntry;
}

namespace sorlen::ui::components::transaction {

// Where the sale entry form and the sale edit form differ.
struct SaleFormTexts {
  QString title;
  QSize size;
  bool number_row = false;  // "Número" on the general tab
  QString items_heading;
  QString payment_label;
  QString term_label;
  QString guide_label;
  QStringList payment_methods;  // cash, card, financial system
  QString tip_label;
  QString plate_label;
  bool reimbursements = false;   // an intermediary enters reimbursed documents
  bool supplier_rows = false;    // an intermediary names the original supplier and invoice
  std::array<QString, 6> totals;  // subtotal 15 %, subtotal 0 %, discount, net, VAT, total
};
const SaleFormTexts& EntryFormTexts();
const SaleFormTexts& EditFormTexts();

// The form of a sale: the "General", "Detalle" and "Facturación" tabs, the totals under
// them, and "Guardar" / "Cancelar", either of which closes it. The business type decides the
// extra billing rows. The owner wires the pickers and the totals; the form only holds widgets.
class SaleFormDialog : public EntryDialog {
  Q_OBJECT

 public:
  SaleFormDialog(const SaleFormTexts& texts, const std::string& business_type, std::int64_t default_tax_rate,
                 ItemsListManager::OnUpdate on_items, QWidget* parent);

  void ShowTotals(const SaleTotals& totals);
  // Chooses a payment method by position; cash empties and locks the term.
  void SelectPaymentMethod(int position);
  // The customer button opens the customer picker; its choice becomes the sale's customer.
  void ConnectCustomerPicker(std::shared_ptr<logging::Logger> logger,
                             std::shared_ptr<taxpayer::CustomerPickerService> service);
  void SetCustomer(const domain::TaxPayer& customer);
  const std::optional<domain::TaxPayer>& Customer() const { return chosen_customer_; }
  // A file chosen for attachment: its full path is sent, its name shown.
  void SetAttachment(const QString& path);
  // The stored attachment's name, kept unless another file is chosen.
  void KeepStoredAttachment(const std::string& name);
  // The values of the form; the owner adds category and documents.
  SaleEntry Read() const;

  QTabWidget* Tabs() const { return tabs_; }
  QLabel* NumberLabel() const { return number_; }
  QLabel* CustomerLabel() const { return customer_; }
  QToolButton* CustomerButton() const { return customer_button_; }
  LatinDateEntry* DateEntry() const { return date_; }
  QLabel* CategoryLabel() const { return category_; }
  QToolButton* CategoryButton() const { return category_button_; }
  QLabel* AttachmentLabel() const { return attachment_; }
  QToolButton* AttachmentButton() const { return attachment_button_; }
  ItemsListManager* Items() const { return items_; }
  QPushButton* ReimbursementButton() const { return reimbursement_button_; }
  QLabel* ReimbursementLabel() const { return reimbursement_label_; }
  QComboBox* PaymentMethod() const { return payment_method_; }
  QLineEdit* TermEntry() const { return term_; }
  QComboBox* UnitSelect() const { return unit_; }
  QLineEdit* GuideEntry() const { return guide_; }
  QLineEdit* TipEntry() const { return tip_; }
  QLineEdit* PlateEntry() const { return plate_; }
  QLineEdit* SupplierRucEntry() const { return supplier_ruc_; }
  QLineEdit* ReceiptNumberEntry() const { return receipt_number_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }
  // The value label of a totals row, in the rows' order.
  QLabel* TotalValue(int row) const { return totals_[static_cast<std::size_t>(row)]; }

 private:
  QWidget* GeneralTab(const SaleFormTexts& texts);
  QWidget* DetailTab(const SaleFormTexts& texts, const std::string& business_type);
  QWidget* BillingTab(const SaleFormTexts& texts, const std::string& business_type);
  QWidget* TotalsBlock(const SaleFormTexts& texts);
  void OpenAttachmentDialog();

  QTabWidget* tabs_ = nullptr;
  QLabel* number_ = nullptr;
  QLabel* customer_ = nullptr;
  QToolButton* customer_button_ = nullptr;
  LatinDateEntry* date_ = nullptr;
  QLabel* category_ = nullptr;
  QToolButton* category_button_ = nullptr;
  QLabel* attachment_ = nullptr;
  QToolButton* attachment_button_ = nullptr;
  ItemsListManager* items_ = nullptr;
  QPushButton* reimbursement_button_ = nullptr;
  QLabel* reimbursement_label_ = nullptr;
  QComboBox* payment_method_ = nullptr;
  QLineEdit* term_ = nullptr;
  QComboBox* unit_ = nullptr;
  QLineEdit* guide_ = nullptr;
  QLineEdit* tip_ = nullptr;
  QLineEdit* plate_ = nullptr;
  QLineEdit* supplier_ruc_ = nullptr;
  QLineEdit* receipt_number_ = nullptr;
  std::array<QLabel*, 6> totals_{};
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::optional<domain::TaxPayer> chosen_customer_;
  std::string attachment_path_;
};

}  // namespace sorlen::ui::components::transaction
