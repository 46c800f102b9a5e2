#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "base/date.h"
#include "base/error.h"
#include "domain/category.h"
#include "domain/recurring_transaction.h"
#include "domain/transaction.h"
#include "logging/logger.h"
#include "ui/components/field_refusal.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace sorlen::ui::components {
class FormDialog;
class HoverableLabel;
class LatinDateEntry;
}  // namespace sorlen::ui::components

namespace sorlen::ui::components::transaction {

// What the person entered in an expense form, taken when the form closed.
struct ExpenseEntry {
  QString amount;
  std::optional<base::Date> date;
  std::optional<domain::Category> category;
  std::string description;
  std::string attachment;  // a chosen file's full path or the stored name; empty for none
  bool recurring = false;
  QString frequency;  // "Mensual" or "Semanal"
};

// The fields that the expense checks point at.
enum class ExpenseField { kDate, kCategory, kAmount, kDescription };

// The fields that the expense entry and edit forms share, laid into a form dialog whose
// child this object is. Categories are picked among expense categories only; a role that may
// not enter expenses never sees the recurring choice.
class ExpenseFields : public QObject {
  Q_OBJECT

 public:
  ExpenseFields(FormDialog* dialog, QWidget* main_win, CategoryPicker pick_category, bool may_repeat);

  // Shows the frequency while the box is ticked, from now on: ticking shows it, clearing hides
  // it. The edit calls this only once the stored values are in, so filling raises no change.
  void ConnectRecurring();
  void SetCategory(const domain::Category& category);
  void SetAttachment(const std::string& path, const QString& label);
  ExpenseEntry Read() const;
  // The widget of a field, to take the person back to it.
  QWidget* Widget(ExpenseField field) const;

  LatinDateEntry* date = nullptr;
  QLineEdit* amount = nullptr;
  QPlainTextEdit* description = nullptr;
  QLabel* category_label = nullptr;
  QToolButton* category_button = nullptr;
  QLabel* attachment_label = nullptr;
  QToolButton* file_button = nullptr;
  HoverableLabel* recurring_hint = nullptr;
  QCheckBox* recurring = nullptr;
  QComboBox* frequency = nullptr;

 private:
  void ShowFrequency(bool shown);

  FormDialog* dialog_;
  QPointer<QWidget> main_win_;
  CategoryPicker pick_category_;
  bool may_repeat_;
  std::optional<domain::Category> category_;
  std::string attachment_;
};

// The checks both forms run, in order; the failing one's message, else the amount. The future
// date has its own message in each form; only the entry form requires a description.
struct ExpenseChecks {
  const char* future_date;
  bool description_required;
};
Checked<double, ExpenseField> CheckExpense(const ExpenseEntry& entry, base::Date today, const ExpenseChecks& checks);

// The expense as one untaxed line of the whole amount.
domain::Transaction ExpenseTransaction(const ExpenseEntry& entry, double amount, std::int64_t account_id);
// The rule that repeats the expense from its first run after the expense's date.
domain::RecurringTransaction RuleFromExpense(const ExpenseEntry& entry, double amount, std::int64_t account_id);

// A rule that failed to be created after the expense was stored: written to the log and told
// to the person as a warning, after the expense's own success message `saved`.
void WarnRuleNotCreated(QWidget* parent, logging::Logger& logger, const QString& saved, const base::Error& error);

}  // namespace sorlen::ui::components::transaction
