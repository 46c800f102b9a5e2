/*
 * Collects one invoice line in a form, checks it and hands the finished line to the owner. Show
 * creates the widgets, then ConfigureWidgets fills in the starting values and BuildForm lays them
 * out in rows; both need the widgets to exist. On confirmation Submit copies the raw texts into
 * BuildLine, which does not touch the widgets and returns either a line or a message tied to a
 * field. A refusal goes back to the form with the widget to point at, and a good line goes to the
 * save callback.
 */
#include "ui/components/transaction/item_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "application/uivalidators/ui_validator.h"
#include "ui/components/form_dialog.h"
#include "ui/components/transaction/sale_amounts.h"

namespace sorlen::ui::components::transaction {

namespace {

using LineRefusal = FieldRefusal<LineField>;

// Wraps a message as an invalid input error together with the field at fault, ready to be returned
// from any check that yields a Checked value.
std::unexpected<LineRefusal> Refuse(std::string message, LineField field) {
  return std::unexpected(LineRefusal(base::Error(std::move(message), base::ErrorKind::InvalidInput), field));
}

// A number field: the float check's message behind the field's name.
Checked<base::Decimal, LineField> NumberField(std::string_view name, const std::string& text, LineField field,
                                              domain::NumericColumn column = domain::kMoneyColumn) {
  // Text that does not parse for the given column is refused under the field's name, so a bad
  // quantity reads "cantidad: " followed by the shared float message.
  if (auto value = ParseAmount(text, column)) return *value;
  return Refuse(std::string(name) + ": " + std::string(application::uivalidators::kFloatMessage), field);
}

}  // namespace

Checked<domain::TransactionItem, LineField> BuildLine(const LineInput& input) {
  application::uivalidators::UIValidator required;
  required.Required();
  if (auto checked = required.Validate(input.description); !checked) {
    return Refuse("descripción: " + checked.error().Message(), LineField::kDescription);
  }
  // Quantity and price are parsed against the line column, the discount against the default money
  // column.
  auto quantity = NumberField("cantidad", input.quantity, LineField::kQuantity, domain::kLineColumn);
  if (!quantity) return std::unexpected(quantity.error());
  auto price = NumberField("precio", input.unit_price, LineField::kPrice, domain::kLineColumn);
  if (!price) return std::unexpected(price.error());
  auto discount = NumberField("descuento", input.discount, LineField::kDiscount);
  if (!discount) return std::unexpected(discount.error());

  // Kept as the database keeps them, so the line shown is the line stored.
  const base::Decimal q = quantity->Round(6);
  const base::Decimal p = price->Round(6);
  const base::Decimal d = discount->Round(2);
  // The signs are tested after rounding: a quantity of 0.0000004 becomes 0 at six decimals and is
  // refused here, though it was positive as typed. Price and discount may be zero.
  if (q.Sign() <= 0) return Refuse("cantidad debe ser mayor a 0", LineField::kQuantity);
  if (p.Sign() < 0) return Refuse("precio no puede ser negativo", LineField::kPrice);
  if (d.Sign() < 0) return Refuse("descuento no puede ser negativo", LineField::kDiscount);
  // The discount is an amount off the whole line, not off each unit, and only the result is
  // rounded. With quantity 3, price 1.333333 and discount 0.50, 3.999999 - 0.50 = 3.499999 gives
  // 3.50.
  const base::Decimal subtotal = (q * p - d).Round(2);
  if (subtotal.Sign() < 0) return Refuse("el descuento no puede ser mayor al total", LineField::kDiscount);
  // Quantity and price can each fit their column while their product does not, so the subtotal
  // needs its own check.
  if (!domain::FitsColumn(subtotal)) {
    return Refuse("el total de la línea es demasiado grande; revise cantidad y precio", LineField::kQuantity);
  }

  domain::TransactionItem line;
  // A line without a main code gets "GEN"; an empty auxiliary code stays empty.
  line.ProductCode = input.product_code.empty() ? "GEN" : input.product_code;
  line.AuxCode = input.aux_code;
  line.Description = input.description;
  line.Quantity = q.ToDouble();
  line.UnitPrice = p.ToDouble();
  line.Discount = d.ToDouble();
  line.Subtotal = subtotal.ToDouble();
  line.TaxRate = VatCodeOf(input.vat_option);
  return line;
}

ItemDialog::ItemDialog(QWidget* parent, OnSave on_save, std::int64_t default_tax_rate)
    : parent_(parent), on_save_(std::move(on_save)), default_tax_rate_(default_tax_rate) {}

void ItemDialog::Show() {
  auto* form = new FormDialog(QStringLiteral("Nuevo Ítem"), QStringLiteral("Agregar"), QStringLiteral("Cancelar"),
                              parent_);
  form->setObjectName(QStringLiteral("itemDialog"));
  form->AskBeforeDiscarding();
  form->resize(500, 500);
  form_ = form;
  code_ = new QLineEdit(form);
  aux_code_ = new QLineEdit(form);
  description_ = new QLineEdit(form);
  quantity_ = new QLineEdit(form);
  price_ = new QLineEdit(form);
  discount_ = new QLineEdit(form);
  tax_ = new QComboBox(form);
  // The options are added in the order of kVatOptions, so that an index from VatOptionIndex can be
  // used directly as an index in this box.
  for (const VatOption& option : kVatOptions) tax_->addItem(QString::fromUtf8(option.text));
  code_->setObjectName(QStringLiteral("itemCode"));
  aux_code_->setObjectName(QStringLiteral("itemAuxCode"));
  description_->setObjectName(QStringLiteral("itemDescription"));
  quantity_->setObjectName(QStringLiteral("itemQuantity"));
  price_->setObjectName(QStringLiteral("itemPrice"));
  discount_->setObjectName(QStringLiteral("itemDiscount"));
  tax_->setObjectName(QStringLiteral("itemTax"));
  ConfigureWidgets();
  BuildForm();
  // The handler's strong reference keeps this object alive after the caller drops its pointer, so
  // Show must be called on an object held by a shared pointer.
  form->PresentForm([self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->Submit(std::move(back)); });
}

void ItemDialog::ConfigureWidgets() {
  code_->setPlaceholderText(QStringLiteral("Código Principal (Opcional)"));
  aux_code_->setPlaceholderText(QStringLiteral("Código Auxiliar (Opcional)"));
  description_->setPlaceholderText(QStringLiteral("Descripción del producto/servicio"));
  price_->setPlaceholderText(QStringLiteral("0.00"));
  quantity_->setText(QStringLiteral("1"));
  discount_->setText(QStringLiteral("0.00"));
  // The first option stands unless ApplyDefaultTax finds a match for the default code.
  tax_->setCurrentIndex(0);
  ApplyDefaultTax();
}

// Selects the default VAT option and locks the box. A negative code, or one with no matching
// option, leaves both the selection and the enabled state untouched.
void ItemDialog::ApplyDefaultTax() {
  if (default_tax_rate_ < 0) return;
  const auto index = VatOptionIndex(default_tax_rate_);
  if (!index) return;
  tax_->setCurrentIndex(*index);
  tax_->setEnabled(false);
}

void ItemDialog::BuildForm() {
  ValidatedForm* rows = form_->Form();
  rows->AddRow(QStringLiteral("Código Principal"), code_);
  rows->AddRow(QStringLiteral("Código Auxiliar"), aux_code_);
  rows->AddRow(QStringLiteral("Descripción"), description_);
  rows->AddRow(QStringLiteral("Cantidad"), quantity_);
  rows->AddRow(QStringLiteral("Precio Unitario"), price_);
  rows->AddRow(QStringLiteral("Descuento ($)"), discount_);
  rows->AddRow(QStringLiteral("Impuesto"), tax_);
  // Without a default there is nothing to override, so the checkbox is not created and manual_tax_
  // stays null.
  if (default_tax_rate_ == -1) return;
  manual_tax_ = new QCheckBox(QStringLiteral("Cambiar IVA manual"), form_);
  manual_tax_->setObjectName(QStringLiteral("itemManualTax"));
  rows->AddRow(QString(), manual_tax_);
  QObject::connect(manual_tax_, &QCheckBox::toggled, form_, [this](bool manual) {
    tax_->setEnabled(manual);
    // Unticking discards the manual choice: the default is selected again and the box locked, so a
    // locked box does not keep a value picked by hand.
    if (!manual) ApplyDefaultTax();
  });
}

void ItemDialog::Submit(std::shared_ptr<FormReturn> back) {
  auto line = BuildLine({
      .product_code = code_->text().toStdString(),
      .aux_code = aux_code_->text().toStdString(),
      .description = description_->text().toStdString(),
      .quantity = quantity_->text().toStdString(),
      .unit_price = price_->text().toStdString(),
      .discount = discount_->text().toStdString(),
      .vat_option = tax_->currentText(),
  });
  if (!line) {
    // A refused line never reaches the owner; the error and its widget go back through the form's
    // return handle.
    back->Refuse(line.error(), Widget(line.error().field));
    return;
  }
  if (on_save_) on_save_(*line);
}

// Maps a refused field to its entry. With no default case, a compiler can warn when a new
// LineField is left out; the null after the switch covers values outside the enumeration.
QWidget* ItemDialog::Widget(LineField field) const {
  switch (field) {
    case LineField::kDescription:
      return description_;
    case LineField::kQuantity:
      return quantity_;
    case LineField::kPrice:
      return price_;
    case LineField::kDiscount:
      return discount_;
  }
  return nullptr;
}

std::shared_ptr<ItemDialog> NewItemDialog(QWidget* parent, ItemDialog::OnSave on_save, std::int64_t default_tax_rate) {
  return std::make_shared<ItemDialog>(parent, std::move(on_save), default_tax_rate);
}

}  // namespace sorlen::ui::components::transaction
