/*
 * Shows the recurring rules in a table and lets the user add, edit, pause or activate, delete and
 * reload them. refreshData reads rules, accounts and categories from the services into members,
 * and redraw turns those into rows. Row n of the table is element n of data_, and the row handlers
 * use selected_row_ as an index into it, so the two must change together. Successful changes end
 * in another refreshData. The dialog deletes itself when closed, so callbacks that may arrive
 * later hold a guarded pointer to it.
 */
#include "ui/components/transaction/recurring_manager_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

#include "ui/components/dialog_presenter.h"
#include "ui/components/plain_tool_tip.h"
#include "ui/components/transaction/ledger_icons.h"
#include "ui/components/transaction/recurring_form.h"

namespace sorlen::ui::components::transaction {

namespace {

// In the form's order, so a rule reads as it was typed.
constexpr const char* kHeaders[] = {"Descripción", "Monto",  "Cuenta", "Categoría", "Frecuencia", "Próxima Ejecución",
                                    "Estado"};
// Derived from the header list, so the table and its loops follow when a column is added; the
// cells array in redraw must then grow too.
constexpr int kColumnCount = static_cast<int>(std::size(kHeaders));
constexpr int kDescriptionColumn = 0;

// The name of the record with that ID, empty when none has it.
template <typename Record>
QString NameOf(const std::vector<Record>& records, std::int64_t id) {
  for (const Record& record : records) {
    if (record.ID == id) return QString::fromStdString(record.Name);
  }
  return {};
}

QPushButton* ToolButton(const QIcon& icon, const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(icon, text, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Builds the widgets and connections but reads no data; the table stays empty until refreshData
// runs. The buttons are not disabled without a selection, so the handlers that need a row check
// for one themselves.
RecurringManagerDialog::RecurringManagerDialog(QWidget* window, std::shared_ptr<RecurringTransactionService> service,
                                               std::shared_ptr<AccountService> account_service,
                                               std::shared_ptr<CategoryService> category_service,
                                               domain::User current_user,
                                               std::function<void()> on_transactions_updated)
    : QDialog(window),
      window_(window),
      service_(std::move(service)),
      account_service_(std::move(account_service)),
      category_service_(std::move(category_service)),
      current_user_(std::move(current_user)),
      on_transactions_updated_(std::move(on_transactions_updated)) {
  setWindowTitle(QStringLiteral("Gestor de Transacciones Recurrentes"));
  setObjectName(QStringLiteral("recurringManager"));
  // Closing destroys the dialog, so a raw pointer to it is valid only while it is open.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* toolbar = new QHBoxLayout();
  auto* add = ToolButton(AddIcon(this), QStringLiteral("Nueva"), QStringLiteral("ruleNew"), this);
  auto* edit = ToolButton(EditIcon(this), QStringLiteral("Editar"), QStringLiteral("ruleEdit"), this);
  auto* toggle = ToolButton(PlayIcon(this), QStringLiteral("Pausar/Activar"), QStringLiteral("ruleToggle"), this);
  auto* remove = ToolButton(DeleteIcon(this), QStringLiteral("Eliminar"), QStringLiteral("ruleDelete"), this);
  auto* refresh = ToolButton(RefreshIcon(this), QStringLiteral("Actualizar"), QStringLiteral("ruleRefresh"), this);
  toolbar->addWidget(add);
  toolbar->addWidget(edit);
  toolbar->addWidget(toggle);
  toolbar->addWidget(remove);
  toolbar->addStretch(1);
  toolbar->addWidget(refresh);
  connect(add, &QPushButton::clicked, this, &RecurringManagerDialog::onNew);
  connect(edit, &QPushButton::clicked, this, &RecurringManagerDialog::onEdit);
  connect(toggle, &QPushButton::clicked, this, &RecurringManagerDialog::onToggle);
  connect(remove, &QPushButton::clicked, this, &RecurringManagerDialog::onDelete);
  connect(refresh, &QPushButton::clicked, this, &RecurringManagerDialog::refreshData);

  table_ = new QTableWidget(0, kColumnCount, this);
  table_->setObjectName(QStringLiteral("ruleTable"));
  table_->verticalHeader()->hide();
  // Every column as wide as its header and its cells; the description, the one free text, takes
  // the rest. A cut cell shows its whole text in its tool tip.
  QHeaderView* header = table_->horizontalHeader();
  // The table was created with all its columns, which setSectionResizeMode needs, as it addresses
  // a section that must already exist.
  for (int column = 0; column < kColumnCount; ++column) {
    table_->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromUtf8(kHeaders[column])));
    header->setSectionResizeMode(column, column == kDescriptionColumn ? QHeaderView::Stretch
                                                                     : QHeaderView::ResizeToContents);
  }
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Whole rows, one at a time and read only: a selection then stands for exactly one rule, and
  // changes go through the buttons.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setAlternatingRowColors(true);
  // Keeps selected_row_ in step with the table: clicking a cell in the third row gives 2, and an
  // empty selection gives -1.
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
    const auto ranges = table_->selectedRanges();
    selected_row_ = ranges.isEmpty() ? -1 : ranges.front().topRow();
  });

  auto* buttons = new QDialogButtonBox(this);
  // The reject role makes the button box emit rejected, which is connected below to close the
  // dialog.
  buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(10);
  layout->addLayout(toolbar);
  layout->addWidget(table_, 1);
  layout->addWidget(buttons);
  // Seven columns read whole at this width; a smaller screen caps it and the table scrolls.
  resize(960, 600);
}

// The table is filled before the dialog opens. If the rules cannot be read, the error is shown and
// the manager still opens, with no rows.
void RecurringManagerDialog::Show() {
  refreshData();
  Presenter().Open(this);
}

void RecurringManagerDialog::refreshData() {
  auto rules = service_->GetAll(base::Context::Background());
  // Returns before any member changes, so a failed reload keeps the previous rows and selection
  // usable.
  if (!rules) {
    ShowError(window_, rules.error());
    return;
  }
  data_ = std::move(*rules);
  // Names only label the rows: a list that cannot be read leaves those cells empty.
  auto accounts = account_service_->GetAllAccounts(base::Context::Background());
  accounts_ = accounts ? std::move(*accounts) : std::vector<domain::Account>{};
  // Takes every category, without the filter the form applies, so a rule shows its category's name
  // even when the form would not offer it.
  auto categories = category_service_->GetAllCategories(base::Context::Background());
  categories_ = categories ? std::move(*categories) : std::vector<domain::Category>{};
  redraw();
}

// Rebuilds all rows from data_ and ends with nothing selected, so the user has to pick a row again
// after each reload.
void RecurringManagerDialog::redraw() {
  table_->clearSelection();
  table_->setRowCount(static_cast<int>(data_.size()));
  int row = 0;
  for (const domain::RecurringTransaction& rule : data_) {
    // The entries follow the order of kHeaders and must match it in number, because the loop below
    // reads kColumnCount of them.
    const QString cells[] = {QString::fromStdString(rule.Description),
                             QString::asprintf("%.2f", rule.Amount),
                             NameOf(accounts_, rule.AccountID),
                             NameOf(categories_, rule.CategoryID),
                             RuleIntervalText(rule.Interval),
                             QString::fromStdString(rule.NextRunDate.ToLatin()),
                             rule.IsActive ? QStringLiteral("Activo") : QStringLiteral("Pausado")};
    for (int column = 0; column < kColumnCount; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setToolTip(PlainToolTip(cells[column]));
      // The table takes ownership of the item and deletes the one that was in that cell, so
      // repeated redraws do not pile up items.
      table_->setItem(row, column, item);
    }
    ++row;
  }
  table_->clearSelection();
  // Reset explicitly as well: after a reload the old index could point to another rule or past the
  // end of data_.
  selected_row_ = -1;
}

// Opens the form for a new rule when item is empty, otherwise for that rule. The local pointer may
// go at the end, since the form's own callbacks keep it alive.
void RecurringManagerDialog::openForm(std::optional<domain::RecurringTransaction> item) {
  auto form = NewRecurringForm(window_, service_, account_service_, category_service_, std::move(item), current_user_);
  QPointer<RecurringManagerDialog> self = this;
  // Set before Show so that it is in place for the first save. It runs only after the form's
  // worker has finished, when the manager may already be closed, hence the guarded pointer and the
  // check.
  form->OnSaved = [self] {
    if (!self) return;
    self->refreshData();
    // Told only after a save in the form, because that is when the recurring run may have
    // generated transactions; pausing and deleting do not call it.
    if (self->on_transactions_updated_) self->on_transactions_updated_();
  };
  form->Show();
}

void RecurringManagerDialog::onNew() { openForm(std::nullopt); }

void RecurringManagerDialog::onEdit() {
  if (selected_row_ < 0) return;
  // The form gets its own copy of the rule, so a reload of the table does not change what is being
  // edited.
  openForm(data_.at(static_cast<std::size_t>(selected_row_)));
}

void RecurringManagerDialog::onToggle() {
  if (selected_row_ < 0) return;
  // A reference into data_, which refreshData replaces; it must not be used after the reload at
  // the end.
  const domain::RecurringTransaction& before = data_.at(static_cast<std::size_t>(selected_row_));
  domain::RecurringTransaction toggled = before;
  toggled.IsActive = !before.IsActive;
  // Sends the flipped copy together with the unchanged rule: for an active rule only IsActive
  // differs, true before and false after.
  if (auto updated = service_->Update(base::Context::Background(), toggled, before); !updated) {
    ShowError(window_, updated.error());
    return;
  }
  ShowInformation(window_, QStringLiteral("Éxito"), QStringLiteral("Estado actualizado correctamente"));
  refreshData();
}

void RecurringManagerDialog::onDelete() {
  if (selected_row_ < 0) return;
  // The ID is copied out because the answer comes through a callback; by then the rows may have
  // been reloaded and the index may mean another rule.
  const std::int64_t id = data_.at(static_cast<std::size_t>(selected_row_)).ID;
  QPointer<RecurringManagerDialog> self = this;
  ShowConfirmation(window_, QStringLiteral("Confirmar"), QStringLiteral("¿Está seguro de eliminar esta regla recurrente?"),
                   [self, id](bool yes) {
                     // self is tested before it is used, since the manager can be closed while the
                     // question is open.
                     if (!yes || !self) return;
                     if (auto deleted = self->service_->Delete(base::Context::Background(), id); !deleted) {
                       ShowError(self->window_, deleted.error());
                       return;
                     }
                     ShowInformation(self->window_, QStringLiteral("Éxito"),
                                     QStringLiteral("Regla eliminada correctamente"));
                     self->refreshData();
                   });
}

// The returned dialog is not yet visible or filled; the caller still has to call Show. It should
// not delete the pointer after closing, as the dialog does that itself.
RecurringManagerDialog* NewRecurringManagerDialog(QWidget* window, std::shared_ptr<RecurringTransactionService> service,
                                                  std::shared_ptr<AccountService> account_service,
                                                  std::shared_ptr<CategoryService> category_service,
                                                  domain::User current_user,
                                                  std::function<void()> on_transactions_updated) {
  return new RecurringManagerDialog(window, std::move(service), std::move(account_service),
                                    std::move(category_service), std::move(current_user),
                                    std::move(on_transactions_updated));
}

}  // namespace sorlen::ui::components::transaction
