/*
 * Holds what the entry and edit forms for expenses have in common: the widgets, the checks and the
 * conversion to domain objects. ExpenseFields builds the rows and keeps the chosen category and
 * attachment itself, since their labels show just text. Read takes a snapshot of everything,
 * CheckExpense turns it into an amount or a refusal tied to a field, and ExpenseTransaction and
 * RuleFromExpense build the records from the same snapshot and amount. The conversions expect an
 * entry that has passed the checks.
 */
#include "ui/components/transaction/expense_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "application/uivalidators/number_text.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/hoverable_label.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/file_prompts.h"
#include "ui/components/transaction/ledger_icons.h"
#include "ui/components/transaction/month_arithmetic.h"

namespace sorlen::ui::components::transaction {

namespace {

// A label that takes the row's width beside its icon button.
QWidget* LabelWithButton(QLabel* label, QToolButton* button, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Adding the widgets to the layout makes the row their parent, whatever parent they were created
  // with. The stretch of 1 gives spare width to the label and leaves the button at its own size.
  layout->addWidget(label, 1);
  layout->addWidget(button);
  return row;
}

QToolButton* IconButton(const QIcon& icon, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(icon);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return button;
}

}  // namespace

// Being a QObject child of the dialog, the object lives exactly as long as the form at most;
// callbacks that can outlast the form hold it through a QPointer.
ExpenseFields::ExpenseFields(FormDialog* dialog, QWidget* main_win, CategoryPicker pick_category, bool may_repeat)
    : QObject(dialog),
      dialog_(dialog),
      main_win_(main_win),
      pick_category_(std::move(pick_category)),
      may_repeat_(may_repeat) {
  ValidatedForm* form = dialog->Form();
  date = new LatinDateEntry(form);
  date->setObjectName(QStringLiteral("expenseDate"));
  amount = new QLineEdit(form);
  amount->setObjectName(QStringLiteral("expenseAmount"));
  description = new QPlainTextEdit(form);
  description->setObjectName(QStringLiteral("expenseDescription"));
  // Tab moves on to the next field instead of inserting a tab character into the description.
  description->setTabChangesFocus(true);
  description->setFixedHeight(84);
  category_label = new QLabel(form);
  category_label->setObjectName(QStringLiteral("expenseCategory"));
  // Category names are data, so markup characters in them are shown literally; by default a QLabel
  // would detect and render rich text.
  category_label->setTextFormat(Qt::PlainText);
  category_button = IconButton(SearchIcon(form), QStringLiteral("expenseCategoryButton"), form);
  attachment_label = new QLabel(QStringLiteral("Ninguno"), form);
  attachment_label->setObjectName(QStringLiteral("expenseAttachment"));
  attachment_label->setTextFormat(Qt::PlainText);
  file_button = IconButton(FileIcon(form), QStringLiteral("expenseFileButton"), form);
  recurring_hint = new HoverableLabel(QStringLiteral("¿Es Recurrente?"), form);
  recurring = new QCheckBox(QStringLiteral("Gasto Recurrente"), form);
  recurring->setObjectName(QStringLiteral("expenseRecurring"));
  frequency = new QComboBox(form);
  frequency->setObjectName(QStringLiteral("expenseFrequency"));
  frequency->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The item texts double as values: Read returns the current one, and RuleFromExpense derives the
  // interval and the first run from it.
  frequency->addItems({QString::fromUtf8(kMonthlyChoice), QString::fromUtf8(kWeeklyChoice)});

  auto* recurring_row = new QWidget(form);
  auto* recurring_layout = new QHBoxLayout(recurring_row);
  recurring_layout->setContentsMargins(0, 0, 0, 0);
  recurring_layout->addWidget(recurring_hint);
  recurring_layout->addWidget(recurring, 1);

  form->AddRow(QStringLiteral("Fecha"), date);
  form->AddRow(QStringLiteral("Categoría"), LabelWithButton(category_label, category_button, form));
  form->AddRow(QStringLiteral("Monto Total"), amount);
  form->AddRow(QStringLiteral("Descripción"), description);
  form->AddRow(QStringLiteral("Adjunto"), LabelWithButton(attachment_label, file_button, form));
  form->AddRow(QString(), recurring_row);
  form->AddRow(QStringLiteral("Frecuencia"), frequency);
  form->SetRowVisible(recurring_row, may_repeat_);

  // The picker answers through a callback, by which time the form may be gone, hence the weak
  // pointer. MarkEdited is called here and not in SetCategory, so filling in a stored category
  // does not count as a change by the person.
  connect(category_button, &QToolButton::clicked, this, [this] {
    QPointer<ExpenseFields> self = this;
    pick_category_(main_win_, std::string("Egreso"), [self](const domain::Category& chosen) {
      if (!self) return;
      self->SetCategory(chosen);
      self->dialog_->MarkEdited();
    });
  });
  // No path means nothing was chosen, and the previous attachment stays. Otherwise the full path
  // is kept and its last part shown: "/tmp/recibo.pdf" appears as "recibo.pdf".
  connect(file_button, &QToolButton::clicked, this, [this] {
    QPointer<ExpenseFields> self = this;
    Files().Open(main_win_, [self](const std::optional<QString>& path) {
      if (!self || !path) return;
      self->SetAttachment(path->toStdString(), QFileInfo(*path).fileName());
      self->dialog_->MarkEdited();
    });
  });
}

void ExpenseFields::ConnectRecurring() {
  // The toggled signal fires on changes alone, so the row's visibility must first be set from the
  // current state of the box.
  ShowFrequency(recurring->isChecked());
  connect(recurring, &QCheckBox::toggled, this, &ExpenseFields::ShowFrequency);
}

// The role is checked here as well, because the edit form may tick the box for an existing rule
// even when the recurring row is hidden.
void ExpenseFields::ShowFrequency(bool shown) { dialog_->Form()->SetRowVisible(frequency, shown && may_repeat_); }

void ExpenseFields::SetCategory(const domain::Category& category) {
  category_ = category;
  category_label->setText(QString::fromStdString(category.Name));
}

void ExpenseFields::SetAttachment(const std::string& path, const QString& label) {
  attachment_ = path;
  attachment_label->setText(label);
}

// A category refusal leads to the button, since the label beside it takes no input. The null
// return is reached just for a value outside the enumeration.
QWidget* ExpenseFields::Widget(ExpenseField field) const {
  switch (field) {
    case ExpenseField::kDate:
      return date->Entry();
    case ExpenseField::kCategory:
      return category_button;
    case ExpenseField::kAmount:
      return amount;
    case ExpenseField::kDescription:
      return description;
  }
  return nullptr;
}

// The amount stays as typed and is parsed in CheckExpense. The recurring flag is masked by the
// role, so a box ticked by the edit form but hidden from the person cannot ask for a rule.
ExpenseEntry ExpenseFields::Read() const {
  return ExpenseEntry{
      .amount = amount->text(),
      .date = date->Date(),
      .category = category_,
      .description = description->toPlainText().toStdString(),
      .attachment = attachment_,
      .recurring = may_repeat_ && recurring->isChecked(),
      .frequency = frequency->currentText(),
  };
}

// Stops at the first failure, so a form with a bad amount and no category reports "monto inválido"
// first. The date is tested for presence before it is compared, which keeps the dereference valid.
Checked<double, ExpenseField> CheckExpense(const ExpenseEntry& entry, base::Date today, const ExpenseChecks& checks) {
  const auto refuse = [](const char* message, ExpenseField field) {
    return std::unexpected(FieldRefusal<ExpenseField>(base::Error(message, base::ErrorKind::InvalidInput), field));
  };
  const auto amount = application::uivalidators::ParsePositiveAmountText(entry.amount.toStdString());
  if (!amount) return refuse("monto inválido", ExpenseField::kAmount);
  if (!entry.date) return refuse("fecha inválida", ExpenseField::kDate);
  // Today itself passes; tomorrow is the first date refused.
  if (*entry.date > today) return refuse(checks.future_date, ExpenseField::kDate);
  if (!entry.category) return refuse("seleccione una categoría", ExpenseField::kCategory);
  if (checks.description_required && entry.description.empty()) {
    return refuse("ingrese una descripción", ExpenseField::kDescription);
  }
  return amount->ToDouble();
}

// For 25.50 this gives Amount and Subtotal0 of 25.50, a tax of 0 and one line of 1 x 25.50, so the
// line total matches the header amount; keep these in step when changing either. The fallbacks for
// a missing date or category are not reached after CheckExpense, which refuses both.
domain::Transaction ExpenseTransaction(const ExpenseEntry& entry, double amount, std::int64_t account_id) {
  domain::Transaction expense;
  expense.Description = entry.description;
  expense.Amount = amount;
  expense.TransactionDate = entry.date.value_or(base::Date());
  expense.AccountID = account_id;
  expense.CategoryID = entry.category ? entry.category->ID : 0;
  // Left unset when there is no file, so that absence is not stored as an empty path.
  if (!entry.attachment.empty()) expense.AttachmentPath = entry.attachment;
  expense.Subtotal0 = amount;
  expense.TaxAmount = 0;
  domain::TransactionItem line;
  line.Description = entry.description;
  line.Quantity = 1;
  line.UnitPrice = amount;
  line.TaxRate = 0;
  line.Subtotal = amount;
  line.Discount = 0;
  expense.Items.push_back(std::move(line));
  return expense;
}

domain::RecurringTransaction RuleFromExpense(const ExpenseEntry& entry, double amount, std::int64_t account_id) {
  domain::RecurringTransaction rule;
  rule.AccountID = account_id;
  rule.CategoryID = entry.category ? entry.category->ID : 0;
  rule.Description = entry.description;
  rule.Amount = amount;
  rule.Interval = IntervalOfChoice(entry.frequency);
  rule.StartDate = entry.date.value_or(base::Date());
  // Computed from the start date and the same frequency text as the interval, so the two agree.
  // The expense just saved covers the start date itself.
  rule.NextRunDate = FirstRunAfter(rule.StartDate, entry.frequency);
  rule.IsActive = true;
  return rule;
}

void WarnRuleNotCreated(QWidget* parent, logging::Logger& logger, const QString& saved, const base::Error& error) {
  logger.Printf("Error creating recurrence: %s", error.Message());
  // The success text has no final stop, so the two parts read as one sentence: "Gasto registrado
  // correctamente, pero no se pudo crear la regla recurrente: " and then the cause.
  ShowInformation(parent, QStringLiteral("Advertencia"),
                  saved + QStringLiteral(", pero no se pudo crear la regla recurrente: ") + CauseText(error));
}

}  // namespace sorlen::ui::components::transaction
