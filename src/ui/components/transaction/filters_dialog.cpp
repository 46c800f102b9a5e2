/*
 * Builds the advanced filters form, shows it, and turns what was entered into transaction filters
 * for the owner. Show creates the widgets anew under a form dialog and wires two callbacks: the
 * category button, which opens the picker and stores the choice, and the dialog's result, which on
 * confirmation gathers the widget values and passes them through BuildFilters to the owner. The
 * object must already be held by a shared pointer when Show runs, since both callbacks are made
 * from shared_from_this.
 */
#include "ui/components/transaction/filters_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "ui/components/form_dialog.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/transaction/ledger_icons.h"

namespace sorlen::ui::components::transaction {

namespace {

constexpr const char* kAllTypes = "All";

}  // namespace

domain::TransactionFilters BuildFilters(const FilterEntry& entry) {
  domain::TransactionFilters filters;
  filters.StartDate = entry.start;
  filters.EndDate = entry.end;
  // Only the ID goes into the filters; the category's name serves the form's label alone.
  if (entry.category) filters.CategoryID = entry.category->ID;
  if (entry.type == QStringLiteral("Ingreso") || entry.type == QStringLiteral("Egreso")) {
    filters.CategoryType = entry.type.toStdString();
  }
  if (!entry.description.isEmpty()) filters.Description = entry.description.toStdString();
  return filters;
}

FiltersDialog::FiltersDialog(QWidget* parent_window, CategoryPicker pick_category,
                             std::function<void(const domain::TransactionFilters&)> apply)
    : parent_window_(parent_window), pick_category_(std::move(pick_category)), apply_(std::move(apply)) {}

void FiltersDialog::Show() {
  auto* dialog = new FormDialog(QStringLiteral("Filtros Avanzados"), QStringLiteral("Aplicar"),
                                QStringLiteral("Cancelar"), parent_window_);
  dialog->setObjectName(QStringLiteral("filtersDialog"));
  dialog_ = dialog;
  ValidatedForm* form = dialog->Form();
  start_date_ = new LatinDateEntry(form);
  start_date_->setObjectName(QStringLiteral("filterStartDate"));
  end_date_ = new LatinDateEntry(form);
  end_date_->setObjectName(QStringLiteral("filterEndDate"));
  description_ = new QLineEdit(form);
  description_->setObjectName(QStringLiteral("filterDescription"));
  description_->setPlaceholderText(QStringLiteral("Filter by description"));
  category_label_ = new QLabel(QStringLiteral("Categoría"), form);
  category_label_->setObjectName(QStringLiteral("filterCategory"));
  // Category names are data: as plain text, a name holding markup such as "<b>" is shown literally
  // instead of being rendered.
  category_label_->setTextFormat(Qt::PlainText);
  category_button_ = new QToolButton(form);
  category_button_->setObjectName(QStringLiteral("filterCategoryButton"));
  category_button_->setIcon(SearchIcon(form));
  auto* category_row = new QWidget(form);
  auto* category_layout = new QHBoxLayout(category_row);
  category_layout->setContentsMargins(0, 0, 0, 0);
  category_layout->addWidget(category_label_, 1);
  category_layout->addWidget(category_button_);
  type_select_ = new QComboBox(form);
  type_select_->setObjectName(QStringLiteral("filterType"));
  type_select_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  type_select_->addItems({QString::fromUtf8(kAllTypes), QStringLiteral("Ingreso"), QStringLiteral("Egreso")});
  type_select_->setCurrentText(QString::fromUtf8(kAllTypes));

  form->AddRow(QStringLiteral("Fecha de Inicio"), start_date_);
  form->AddRow(QStringLiteral("Fecha de Fin"), end_date_);
  form->AddRow(QStringLiteral("Categoria"), category_row);
  form->AddRow(QStringLiteral("Tipo de Transacción"), type_select_);
  form->AddRow(QStringLiteral("Descripción"), description_);

  // The connection holds a strong reference for as long as the dialog exists. The picker gets only
  // a weak one, so a picker left open does not prolong this object's life.
  QObject::connect(category_button_, &QToolButton::clicked, dialog, [self = shared_from_this()] {
    std::weak_ptr<FiltersDialog> weak = self;
    self->pick_category_(self->parent_window_, std::nullopt, [weak](const domain::Category& chosen) {
      auto dialog = weak.lock();
      // A choice may arrive after the form is gone. The label is a raw pointer to one of the
      // form's children, so it is touched only while dialog_ is still set.
      if (!dialog || !dialog->dialog_) return;
      dialog->selected_category_ = chosen;
      dialog->category_label_->setText(QString::fromStdString(chosen.Name));
    });
  });
  dialog->resize(480, 380);
  // This strong reference lets the caller drop its own pointer right after Show. Cancelling calls
  // nothing, so the owner's filters stay as they were.
  dialog->Present([self = shared_from_this()](bool confirmed) {
    if (confirmed && self->apply_) self->apply_(self->buildFilters());
  });
}

domain::TransactionFilters FiltersDialog::buildFilters() const {
  // dialog_ turns null when the dialog is destroyed, and the widget pointers below die with it, so
  // empty filters are returned without reading them.
  if (!dialog_) return {};
  return BuildFilters({
      .start = start_date_->Date(),
      .end = end_date_->Date(),
      .category = selected_category_,
      .type = type_select_->currentText(),
      .description = description_->text(),
  });
}

std::shared_ptr<FiltersDialog> NewFiltersDialog(QWidget* parent_window, CategoryPicker pick_category,
                                                std::function<void(const domain::TransactionFilters&)> apply) {
  return std::make_shared<FiltersDialog>(parent_window, std::move(pick_category), std::move(apply));
}

}  // namespace sorlen::ui::components::transaction
