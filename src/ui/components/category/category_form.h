#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "application/uivalidators/ui_validator.h"
#include "base/decimal.h"
#include "base/error.h"
#include "domain/category.h"
#include "ui/components/validated_form.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace sorlen::ui::components {
class FormDialog;
}

namespace sorlen::ui::components::category {

inline constexpr const char* kIncome = "Ingreso";
inline constexpr const char* kExpense = "Egreso";

// The texts of the category form as the person left them.
struct CategoryInput {
  QString name;
  QString type;
  QString budget;
};

// "Egreso" for exactly that text, "Ingreso" for any other.
std::string CategoryTypeFor(const QString& text);
// Only an expense has a budget to enter.
bool ShowsBudget(const QString& type_text);
// No budget for an empty text or one that is no exact decimal; else its value.
std::optional<base::Decimal> BudgetFrom(const QString& text);
// A stored budget as the entry shows it: plain decimals without trailing zeros.
QString BudgetText(const std::optional<base::Decimal>& budget);

domain::Category NewCategory(const CategoryInput& input);
// The whole stored category as the form leaves it: an empty budget removes a stored one.
domain::Category ChangedCategory(std::int64_t id, const CategoryInput& input);

// "Categoria: <name> \nTipo: <type as chosen>\nCreada!"
QString CreatedText(const CategoryInput& input);
QString CreateFailureText(const base::Error& error);
QString LoadFailureText(const base::Error& error);
QString DeleteFailureText(const base::Error& error);

application::uivalidators::UIValidator NameChecks();
application::uivalidators::UIValidator TypeChecks();
// The empty text passes; any other must be a decimal number.
FieldCheck BudgetCheck();

// The type field: "Ingreso" or "Egreso", nothing else.
QComboBox* NewTypeSelect(QWidget* parent);

// The fields of an open category form.
struct CategoryFields {
  QLineEdit* name;
  QComboBox* type;
  QLineEdit* budget;

  CategoryInput Input() const;
};

// The 550 x 300 form dialog "Guardar"/"Cancelar" titled `title` over `parent` with the rows
// "Nombre", "Tipo" and "Presupuesto Mensual (Opcional)", the type at "Ingreso". The budget
// entry shows exactly while the type reads "Egreso"; any other type clears and hides it,
// while its label stays. Not opened yet.
FormDialog* NewCategoryFormDialog(QWidget* parent, const QString& title, CategoryFields& fields);

}  // namespace sorlen::ui::components::category
