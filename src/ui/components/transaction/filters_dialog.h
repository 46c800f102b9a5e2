#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "domain/category.h"
#include "domain/transaction_filters.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace sorlen::ui::components {
class FormDialog;
class LatinDateEntry;
}  // namespace sorlen::ui::components

namespace sorlen::ui::components::transaction {

// The entered values of the filters form.
struct FilterEntry {
  std::optional<base::Date> start;
  std::optional<base::Date> end;
  std::optional<domain::Category> category;
  QString type;
  QString description;
};

// The filters that the form's values describe: an empty or invalid date gives no bound, "All"
// or any text other than exactly "Ingreso" or "Egreso" gives no type, an empty description
// none; the description is taken as typed.
domain::TransactionFilters BuildFilters(const FilterEntry& entry);

// "Filtros Avanzados": a date range, a category, a category type and a piece of description.
// "Aplicar" hands the filters to the owner, which replaces its own with them; the form always
// starts empty, so every filter in force is replaced.
class FiltersDialog : public std::enable_shared_from_this<FiltersDialog> {
 public:
  FiltersDialog(QWidget* parent_window, CategoryPicker pick_category,
                std::function<void(const domain::TransactionFilters&)> apply);

  void Show();
  // The filters that the widgets describe now.
  domain::TransactionFilters buildFilters() const;

 private:
  QPointer<QWidget> parent_window_;
  CategoryPicker pick_category_;
  std::function<void(const domain::TransactionFilters&)> apply_;
  QPointer<FormDialog> dialog_;
  LatinDateEntry* start_date_ = nullptr;
  LatinDateEntry* end_date_ = nullptr;
  QLabel* category_label_ = nullptr;
  QToolButton* category_button_ = nullptr;
  QComboBox* type_select_ = nullptr;
  QLineEdit* description_ = nullptr;
  std::optional<domain::Category> selected_category_;
};

std::shared_ptr<FiltersDialog> NewFiltersDialog(QWidget* parent_window, CategoryPicker pick_category,
                                                std::function<void(const domain::TransactionFilters&)> apply);

}  // namespace sorlen::ui::components::transaction
