/*
 * Builds the category form and converts between its texts and domain::Category.
 * NewCategoryFormDialog creates the widgets, attaches the checks and returns the widgets through
 * CategoryFields. Input() then takes their texts, from which NewCategory or ChangedCategory makes
 * the record to save. The remaining functions word the outcome for the person.
 */
#include "ui/components/category/category_form.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/components/error_text.h"
#include "ui/components/form_dialog.h"

namespace sorlen::ui::components::category {

namespace {

using application::uivalidators::UIValidator;

// Shows the budget for an expense; for any other type clears it first, so no hidden budget
// is ever saved.
void FollowType(const QString& type_text, QLineEdit* budget) {
  // Typing 500 and then switching to "Ingreso" empties the entry, and switching back to "Egreso"
  // shows it empty.
  if (!ShowsBudget(type_text)) budget->clear();
  budget->setVisible(ShowsBudget(type_text));
}

}  // namespace

// The comparison is exact and case-sensitive: "egreso" or an empty text gives "Ingreso".
std::string CategoryTypeFor(const QString& text) { return text == QLatin1String(kExpense) ? kExpense : kIncome; }

bool ShowsBudget(const QString& type_text) { return type_text == QLatin1String(kExpense); }

// Callers cannot tell an empty text from an unreadable one; telling the person about a bad number
// is left to BudgetCheck.
std::optional<base::Decimal> BudgetFrom(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return base::Decimal::Parse(text.toStdString());
}

QString BudgetText(const std::optional<base::Decimal>& budget) {
  return budget ? QString::fromStdString(budget->ToString()) : QString();
}

domain::Category NewCategory(const CategoryInput& input) {
  domain::Category category;
  category.Name = input.name.toStdString();
  category.Type = CategoryTypeFor(input.type);
  category.MonthlyBudget = BudgetFrom(input.budget);
  return category;
}

// The record is built afresh and not read from the store, so members other than ID, Name, Type and
// MonthlyBudget keep their defaults.
domain::Category ChangedCategory(std::int64_t id, const CategoryInput& input) {
  domain::Category category = NewCategory(input);
  category.ID = id;
  return category;
}

QString CreatedText(const CategoryInput& input) {
  // Both texts go in with one arg call, so a name that itself contains "%2" is shown as typed.
  return QStringLiteral("Categoria: %1 \nTipo: %2\nCreada!").arg(input.name, input.type);
}

QString CreateFailureText(const base::Error& error) {
  return QStringLiteral("error al crear la categoria\n\n") + CauseText(error);
}

QString LoadFailureText(const base::Error& error) {
  return QStringLiteral("error al editar la categoria\n\n") + CauseText(error);
}

// The fixed text keeps a database failure's details in the log; the service's own words
// follow it, so a refusal (a category that still has transactions) says why.
QString DeleteFailureText(const base::Error& error) {
  return QStringLiteral("error al eliminar la categoria. Intente otra vez\n\n") + CauseText(error);
}

UIValidator NameChecks() {
  UIValidator checks;
  checks.Required();
  checks.MinLength(3);
  return checks;
}

UIValidator TypeChecks() {
  UIValidator checks;
  checks.Required();
  return checks;
}

FieldCheck BudgetCheck() {
  UIValidator number;
  number.IsAmount();
  // An empty result means the text passed. The empty text is let through before the number check
  // sees it, which is what makes the budget optional.
  return [number = CheckWith(number)](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return std::nullopt;
    return number(text);
  };
}

QComboBox* NewTypeSelect(QWidget* parent) {
  auto* select = new QComboBox(parent);
  select->setSizePolicy(QSizePolicy::Expanding, select->sizePolicy().verticalPolicy());
  select->addItems({QString::fromLatin1(kIncome), QString::fromLatin1(kExpense)});
  return select;
}

// Reads the widgets at the moment of the call, so it must run while their dialog still exists.
CategoryInput CategoryFields::Input() const {
  return CategoryInput{.name = name->text(), .type = type->currentText(), .budget = budget->text()};
}

FormDialog* NewCategoryFormDialog(QWidget* parent, const QString& title, CategoryFields& fields) {
  auto* dialog = new FormDialog(title, QStringLiteral("Guardar"), QStringLiteral("Cancelar"), parent);
  dialog->resize(550, 300);
  dialog->AskBeforeDiscarding();
  // The caller's struct receives plain pointers; the dialog owns the widgets, and the pointers
  // dangle once it is deleted.
  fields = CategoryFields{.name = new QLineEdit(dialog), .type = NewTypeSelect(dialog), .budget = new QLineEdit(dialog)};
  fields.name->setObjectName(QStringLiteral("categoryName"));
  fields.type->setObjectName(QStringLiteral("categoryType"));
  fields.budget->setObjectName(QStringLiteral("categoryBudget"));
  fields.type->setCurrentText(QString::fromLatin1(kIncome));

  ValidatedForm* form = dialog->Form();
  form->AddRow(QStringLiteral("Nombre"), fields.name, CheckWith(NameChecks()));
  form->AddRow(QStringLiteral("Tipo"), fields.type, CheckWith(TypeChecks()));
  form->AddRow(QStringLiteral("Presupuesto Mensual (Opcional)"), fields.budget, BudgetCheck());
  // The type was set before the signal was connected, so this first call is what hides the budget
  // for the initial "Ingreso".
  FollowType(fields.type->currentText(), fields.budget);
  // The entry's pointer is captured and not `fields`, which belongs to the caller; the connection
  // ends with the entry.
  QObject::connect(fields.type, &QComboBox::currentTextChanged, fields.budget,
                   [budget = fields.budget](const QString& text) { FollowType(text, budget); });
  return dialog;
}

}  // namespace sorlen::ui::components::category
