/*
 * Collects one supplier document for reimbursement in a dialog and turns the typed values into a
 * domain record. Show creates the widgets, ConfigureWidgets sets their defaults and BuildForm lays
 * them out in rows. On confirmation Submit gathers the texts into a plain input and passes it to
 * BuildReimbursement, which needs no widgets and returns either a document or a refusal naming a
 * field. Submit maps that field back to its widget, or gives the document to the on_save_
 * callback; the dialog itself stores nothing.
 */
#include "ui/components/transaction/reimbursement_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <tuple>

#include "ui/components/form_dialog.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/transaction/sale_amounts.h"

namespace sorlen::ui::components::transaction {

namespace {

// The texts must equal the combo box items created in Show, as the choice is recognised by its
// wording. Whatever matches neither test, including "RUC (04)", gives "04".
std::string IdTypeCode(const QString& text) {
  if (text == QStringLiteral("Cédula (05)")) return "05";
  if (text == QStringLiteral("Pasaporte (06)")) return "06";
  return "04";
}

// Works like IdTypeCode: only the exact "Sociedad (02)" gives "02", any other text "01".
std::string ProviderTypeCode(const QString& text) { return text == QStringLiteral("Sociedad (02)") ? "02" : "01"; }

QLineEdit* Entry(const QString& placeholder, const char* name, QWidget* parent) {
  auto* entry = new QLineEdit(parent);
  entry->setPlaceholderText(placeholder);
  entry->setObjectName(QString::fromLatin1(name));
  return entry;
}

}  // namespace

// Checks the identification and authorization first, then the date, then the two bases, and
// returns the first refusal. A document is built only when all pass.
Checked<domain::Reimbursement, ReimbursementField> BuildReimbursement(const ReimbursementInput& input) {
  const auto refuse = [](std::string message, ReimbursementField field) {
    return std::unexpected(
        FieldRefusal<ReimbursementField>(base::Error(std::move(message), base::ErrorKind::InvalidInput), field));
  };
  // Both bases are rounded to cents before anything is derived from them, so the tax and the total
  // agree with the amounts stored.
  const base::Decimal base0 = AmountOrZero(input.base0).Round(2);
  const base::Decimal base15 = AmountOrZero(input.base15).Round(2);
  // When both are empty the refusal points to the identification number, the first of the two in
  // the form.
  if (input.id_number.empty() || input.authorization.empty()) {
    return refuse("RUC y Autorización son obligatorios",
                  input.id_number.empty() ? ReimbursementField::kIdNumber : ReimbursementField::kAuthorization);
  }
  // This check must come before the document is filled, where the optional date is dereferenced.
  if (!input.issue_date) return refuse("fecha de emisión inválida", ReimbursementField::kIssueDate);
  // Tests the text as typed, not the rounded value, with the 0% base first; the name in each tuple
  // is passed on for the message.
  for (const auto& [name, text, field] : {std::tuple{"base 0%", input.base0, ReimbursementField::kBase0},
                                          std::tuple{"base 15%", input.base15, ReimbursementField::kBase15}}) {
    if (auto unstorable = UnstorableAmountMessage(name, text)) return refuse(*unstorable, field);
  }
  // Only the second base bears tax. With bases of 50.00 and 200.00 and a rate of 0.15, the tax is
  // 30.00 and the total 280.00.
  const base::Decimal tax = (base15 * StandardVatRate()).Round(2);
  domain::Reimbursement document;
  document.ProviderIDType = IdTypeCode(input.id_type);
  document.ProviderIDNumber = input.id_number;
  // The country code here and the document type below are fixed, as the form has no input for
  // them.
  document.ProviderCountryCode = "593";
  document.ProviderType = ProviderTypeCode(input.provider_type);
  document.DocType = "01";
  document.DocEstab = input.establishment;
  document.DocPtoEmi = input.emission_point;
  document.DocSecuencial = input.sequential;
  document.DocAuthCode = input.authorization;
  document.IssueDate = *input.issue_date;
  // The sums are done in decimal and converted only at the end, so binary rounding does not build
  // up between the parts and the total.
  document.TaxBase0 = base0.ToDouble();
  document.TaxBase15 = base15.ToDouble();
  document.TaxAmount = tax.ToDouble();
  document.Total = (base0 + base15 + tax).ToDouble();
  return document;
}

ReimbursementDialog::ReimbursementDialog(QWidget* parent, OnSave on_save)
    : parent_(parent), on_save_(std::move(on_save)) {}

// Must be called on a dialog owned by a shared pointer, because the submit callback takes a
// reference that keeps it alive while the form is open.
void ReimbursementDialog::Show() {
  auto* form = new FormDialog(QStringLiteral("Agregar Reembolso"), QStringLiteral("Agregar"),
                              QStringLiteral("Cancelar"), parent_);
  form->setObjectName(QStringLiteral("reimbursementDialog"));
  form->AskBeforeDiscarding();
  form->resize(500, 600);
  // BuildForm reads this member, so it has to be set before that call.
  form_ = form;
  id_type_ = new QComboBox(form);
  id_type_->setObjectName(QStringLiteral("reimbursementIdType"));
  id_type_->addItems({QStringLiteral("RUC (04)"), QStringLiteral("Cédula (05)"), QStringLiteral("Pasaporte (06)")});
  id_number_ = Entry(QString(), "reimbursementId", form);
  provider_type_ = new QComboBox(form);
  provider_type_->addItems({QStringLiteral("Persona Natural (01)"), QStringLiteral("Sociedad (02)")});
  // The "001" here is a placeholder: Qt shows it in an empty field, but text() still returns an
  // empty string.
  establishment_ = Entry(QStringLiteral("001"), "reimbursementEstablishment", form);
  emission_point_ = Entry(QStringLiteral("001"), "reimbursementEmissionPoint", form);
  sequential_ = Entry(QStringLiteral("123456789"), "reimbursementSequential", form);
  authorization_ = Entry(QString(), "reimbursementAuthorization", form);
  issue_date_ = new LatinDateEntry(form);
  issue_date_->setObjectName(QStringLiteral("reimbursementDate"));
  base0_ = Entry(QString(), "reimbursementBase0", form);
  base15_ = Entry(QString(), "reimbursementBase15", form);
  ConfigureWidgets();
  BuildForm();
  form->PresentForm([self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->Submit(std::move(back)); });
}

void ReimbursementDialog::ConfigureWidgets() {
  id_type_->setCurrentText(QStringLiteral("RUC (04)"));
  // setCurrentText on a combo box that cannot be edited does nothing without a matching item, so
  // these texts must repeat the items exactly. The defaults give the codes "04" and "02".
  provider_type_->setCurrentText(QStringLiteral("Sociedad (02)"));
  base0_->setText(QStringLiteral("0.00"));
  base15_->setText(QStringLiteral("0.00"));
  issue_date_->SetDate(base::Date::Today());
}

void ReimbursementDialog::BuildForm() {
  ValidatedForm* rows = form_->Form();
  rows->AddRow(QStringLiteral("Tipo ID Proveedor"), id_type_);
  rows->AddRow(QStringLiteral("Identificación"), id_number_);
  rows->AddRow(QStringLiteral("Tipo Proveedor"), provider_type_);
  rows->AddRow(QStringLiteral("Fecha Emisión"), issue_date_);
  rows->AddRow(QStringLiteral("Establecimiento"), establishment_);
  rows->AddRow(QStringLiteral("Punto Emisión"), emission_point_);
  rows->AddRow(QStringLiteral("Secuencial"), sequential_);
  rows->AddRow(QStringLiteral("Nro. Autorización"), authorization_);
  rows->AddRow(QStringLiteral("Base 0%"), base0_);
  rows->AddRow(QStringLiteral("Base 15%"), base15_);
}

// Connects the refusals of BuildReimbursement to the widgets. The switch has no default, so
// compilers can warn when a new field is not handled; a value outside the list gives null.
QWidget* ReimbursementDialog::Widget(ReimbursementField field) const {
  switch (field) {
    case ReimbursementField::kIdNumber:
      return id_number_;
    case ReimbursementField::kAuthorization:
      return authorization_;
    case ReimbursementField::kIssueDate:
      return issue_date_;
    case ReimbursementField::kBase0:
      return base0_;
    case ReimbursementField::kBase15:
      return base15_;
  }
  return nullptr;
}

void ReimbursementDialog::Submit(std::shared_ptr<FormReturn> back) {
  // Designated initializers must follow the order in which ReimbursementInput declares its
  // members, so reordering that struct means reordering this list.
  auto document = BuildReimbursement({
      .id_type = id_type_->currentText(),
      .provider_type = provider_type_->currentText(),
      .id_number = id_number_->text().toStdString(),
      .establishment = establishment_->text().toStdString(),
      .emission_point = emission_point_->text().toStdString(),
      .sequential = sequential_->text().toStdString(),
      .authorization = authorization_->text().toStdString(),
      .issue_date = issue_date_->Date(),
      .base0 = base0_->text().toStdString(),
      .base15 = base15_->text().toStdString(),
  });
  if (!document) {
    back->Refuse(document.error(), Widget(document.error().field));
    return;
  }
  // The callback may be empty, in which case a valid document is simply dropped.
  if (on_save_) on_save_(*document);
}

std::shared_ptr<ReimbursementDialog> NewReimbursementDialog(QWidget* parent, ReimbursementDialog::OnSave on_save) {
  return std::make_shared<ReimbursementDialog>(parent, std::move(on_save));
}

}  // namespace sorlen::ui::components::transaction
