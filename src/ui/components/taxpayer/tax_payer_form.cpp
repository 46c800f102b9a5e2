/*
 * Creates the six customer entries inside a ValidatedForm and carries their texts to and from
 * domain customers. TaxPayerForm is a bundle of plain pointers: copies of it refer to the same
 * widgets, which belong to the form widget through Qt's parent rule. The pointers start out null,
 * so NewTaxPayerForm has to build the struct before LoadData, Input or GetTaxPayer is called.
 * LoadData is for stored customers only, since it locks the identification.
 */
#include "ui/components/taxpayer/tax_payer_form.h"

#include <QLineEdit>

#include "application/uivalidators/ui_validator.h"
#include "ui/components/validated_form.h"

namespace sorlen::ui::components::taxpayer {

namespace {

using application::uivalidators::UIValidator;

QLineEdit* NewEntry(QWidget* parent, const char* object_name, const QString& placeholder) {
  auto* entry = new QLineEdit(parent);
  entry->setObjectName(QString::fromLatin1(object_name));
  entry->setPlaceholderText(placeholder);
  return entry;
}

// The shared checks run first and their message wins; the sign test sees just the text they let
// through. It is there for input such as "-123456789", a whole number that is ten characters long.
FieldCheck IdentificationCheck() {
  UIValidator number;
  number.Required();
  number.IsInt();
  number.MinLength(10);
  return [checks = CheckWith(number)](const QString& text) -> std::optional<QString> {
    if (auto failure = checks(text)) return failure;
    // A whole number may carry a sign; a cédula or a RUC never does.
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
      return QStringLiteral("la identificación solo admite dígitos");
    }
    return std::nullopt;
  };
}

// Three characters is the shortest name accepted, so "Li" fails and "Ana" passes.
UIValidator NameChecks() {
  UIValidator checks;
  checks.Required();
  checks.MinLength(3);
  return checks;
}

UIValidator EmailChecks() {
  UIValidator checks;
  checks.Required();
  return checks;
}

}  // namespace

void TaxPayerForm::LoadData(const domain::TaxPayer& tax_payer) {
  // Disabled first, so that the form never counts the stored identification (a passport may
  // hold letters) against the other fields.
  IdEntry->setEnabled(false);
  NameEntry->setText(QString::fromStdString(tax_payer.Name));
  TradeNameEntry->setText(QString::fromStdString(tax_payer.TradeName));
  IdEntry->setText(QString::fromStdString(tax_payer.Identification));
  EmailEntry->setText(QString::fromStdString(tax_payer.Email));
  // The customer's address list is reduced to one line here, so the entry cannot stand for the
  // other addresses.
  AddrEntry->setText(QString::fromStdString(tax_payer.GetDefaultAddress()));
  PhoneEntry->setText(QString::fromStdString(tax_payer.Phone));
}

// Disabled entries are read like the others. The edit dialog depends on this: its identification
// entry is locked, yet GeneralChange takes the identification from this input. Texts are passed on
// untrimmed.
TaxPayerInput TaxPayerForm::Input() const {
  return TaxPayerInput{.identification = IdEntry->text(),
                       .name = NameEntry->text(),
                       .trade_name = TradeNameEntry->text(),
                       .email = EmailEntry->text(),
                       .address = AddrEntry->text(),
                       .phone = PhoneEntry->text()};
}

domain::TaxPayer TaxPayerForm::GetTaxPayer() const { return TaxPayerFrom(Input()); }

// Each entry is created with the form widget as parent, so deleting the form deletes them too and
// leaves the pointers of every copied struct dangling.
TaxPayerForm NewTaxPayerForm(QWidget* parent) {
  TaxPayerForm form;
  form.FormWidget = new ValidatedForm(parent);
  QWidget* owner = form.FormWidget;
  form.IdEntry = NewEntry(owner, "customerIdentification", QStringLiteral("RUC o Cédula (10 o 13 dígitos)"));
  form.NameEntry = NewEntry(owner, "customerName", QStringLiteral("Razón Social / Nombre"));
  form.TradeNameEntry = NewEntry(owner, "customerTradeName", QStringLiteral("Nombre Comercial (Opcional)"));
  form.EmailEntry = NewEntry(owner, "customerEmail", QStringLiteral("cliente@ejemplo.com"));
  form.AddrEntry = NewEntry(owner, "customerAddress", QStringLiteral("Dirección Matriz"));
  form.PhoneEntry = NewEntry(owner, "customerPhone", QStringLiteral("Teléfono (Opcional)"));
  form.FormWidget->AddRow(QStringLiteral("Identificación"), form.IdEntry, IdentificationCheck());
  form.FormWidget->AddRow(QStringLiteral("Razón Social"), form.NameEntry, CheckWith(NameChecks()));
  // A row added without a check is optional: trade name, address and phone may stay empty without
  // making the form invalid.
  form.FormWidget->AddRow(QStringLiteral("Nombre Comercial"), form.TradeNameEntry);
  form.FormWidget->AddRow(QStringLiteral("Email"), form.EmailEntry, CheckWith(EmailChecks()));
  form.FormWidget->AddRow(QStringLiteral("Dirección Matriz"), form.AddrEntry);
  form.FormWidget->AddRow(QStringLiteral("Teléfono"), form.PhoneEntry);
  return form;
}

}  // namespace sorlen::ui::components::taxpayer
