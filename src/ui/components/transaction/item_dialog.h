#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "domain/transaction_item.h"
#include "ui/components/field_refusal.h"
#include "ui/components/form_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace sorlen::ui::components::transaction {

// What the line form holds when "Agregar" is pressed.
struct LineInput {
  std::string product_code;
  std::string aux_code;
  std::string description;
  std::string quantity;
  std::string unit_price;
  std::string discount;
  QString vat_option;
};

// The fields of the line form that a check points at.
enum class LineField { kDescription, kQuantity, kPrice, kDiscount };

// The checks of a new line in their order, then the line: quantity and unit price to six
// decimals, discount and subtotal to the cent. The first failure is the error.
Checked<domain::TransactionItem, LineField> BuildLine(const LineInput& input);

// The form of one new invoice line, its VAT code preset (and locked) from the issuer's
// default. It closes on either button; a line that passes the checks goes to `on_save`, a
// failure shows one error dialog over the parent and then the form again, as it was typed.
class ItemDialog : public std::enable_shared_from_this<ItemDialog> {
 public:
  using OnSave = std::function<void(const domain::TransactionItem&)>;

  // `default_tax_rate` is a VAT code, or -1 for none.
  ItemDialog(QWidget* parent, OnSave on_save, std::int64_t default_tax_rate);

  void Show();

  FormDialog* Form() const { return form_; }
  QLineEdit* CodeEntry() const { return code_; }
  QLineEdit* AuxCodeEntry() const { return aux_code_; }
  QLineEdit* DescriptionEntry() const { return description_; }
  QLineEdit* QuantityEntry() const { return quantity_; }
  QLineEdit* PriceEntry() const { return price_; }
  QLineEdit* DiscountEntry() const { return discount_; }
  QComboBox* TaxSelect() const { return tax_; }
  // Only with a default VAT code.
  QCheckBox* ManualTaxCheck() const { return manual_tax_; }

 private:
  void ConfigureWidgets();
  void ApplyDefaultTax();
  void BuildForm();
  void Submit(std::shared_ptr<FormReturn> back);
  QWidget* Widget(LineField field) const;

  QPointer<QWidget> parent_;
  OnSave on_save_;
  std::int64_t default_tax_rate_;
  QPointer<FormDialog> form_;
  QLineEdit* code_ = nullptr;
  QLineEdit* aux_code_ = nullptr;
  QLineEdit* description_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QLineEdit* price_ = nullptr;
  QLineEdit* discount_ = nullptr;
  QComboBox* tax_ = nullptr;
  QCheckBox* manual_tax_ = nullptr;
};

std::shared_ptr<ItemDialog> NewItemDialog(QWidget* parent, ItemDialog::OnSave on_save, std::int64_t default_tax_rate);

}  // namespace sorlen::ui::components::transaction
