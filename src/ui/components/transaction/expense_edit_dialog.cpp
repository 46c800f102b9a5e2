/*
 * Loads a stored expense, lets the person change it and writes it back under the same ID. Show
 * gathers the data on a worker and returns to the UI thread, where ShowForm fills the shared
 * expense fields and Submit later checks and saves them. Whether a rule already produces the
 * expense is worked out during loading and kept in has_rule_, which Submit consults before
 * creating another. Shared pointers captured in the callbacks keep the object alive across these
 * asynchronous steps.
 */
#include "ui/components/transaction/expense_edit_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <chrono>
#include <string_view>

#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/hoverable_label.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/transaction/expense_form.h"
#include "ui/components/transaction/save_warning.h"
#include "ui/components/transaction/month_arithmetic.h"
#include "ui/components/busy_dialog.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::transaction {

namespace {

// One budget for the three reads in Show together, not for each of them.
constexpr std::chrono::seconds kLoadTimeout{10};
constexpr std::chrono::seconds kSaveTimeout{15};
constexpr std::string_view kGeneratedSuffix = " (Recurrente)";

// For the rule "Arriendo", the expenses "Arriendo", "Arriendo (Recurrente)" and "Arriendo local"
// all relate. An empty rule description is kept out of the prefix test because every string starts
// with the empty string; it matches just an empty description or the bare suffix.
bool Relates(const std::string& expense, const std::string& rule) {
  if (expense == rule || expense == rule + std::string(kGeneratedSuffix)) return true;
  return !rule.empty() && expense.starts_with(rule);
}

}  // namespace

// Inactive rules are passed over, so an expense whose rule was switched off counts as having none.
// Amount and dates are not compared, which lets an expense still match after its amount was
// edited.
bool ProducedByRule(const domain::Transaction& expense, const std::vector<domain::RecurringTransaction>& rules) {
  for (const auto& rule : rules) {
    if (rule.IsActive && rule.AccountID == expense.AccountID && rule.CategoryID == expense.CategoryID &&
        Relates(expense.Description, rule.Description)) {
      return true;
    }
  }
  return false;
}

EditExpenseDialog::EditExpenseDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                     std::shared_ptr<TransactionService> tx_service,
                                     std::shared_ptr<RecurringTransactionService> recur_service,
                                     std::shared_ptr<CategoryService> category_service,
                                     CategoryPicker pick_category, std::function<void()> callback, std::int64_t tx_id,
                                     std::int64_t account_id, domain::User current_user)
    : main_win_(main_win),
      logger_(std::move(logger)),
      tx_service_(std::move(tx_service)),
      recur_service_(std::move(recur_service)),
      category_service_(std::move(category_service)),
      pick_category_(std::move(pick_category)),
      callback_(std::move(callback)),
      tx_id_(tx_id),
      account_id_(account_id),
      current_user_(std::move(current_user)) {}

void EditExpenseDialog::Show() {
  QPointer<BusyDialog> progress = OpenBusyDialog(main_win_, QStringLiteral("Cargando..."));
  QPointer<QObject> receiver = progress.data();
  // The worker holds a shared pointer to this object, so the caller may drop its own right after
  // Show returns.
  RunInWorker([self = shared_from_this(), progress, receiver] {
    const auto ctx = base::Context::Background().WithTimeout(kLoadTimeout);
    // A placeholder, since the result needs some initial state; both branches below overwrite it
    // before it is read.
    base::Result<Loaded> loaded = base::Fail("");
    // A failure here ends the load, as there is nothing to edit without the expense. The wrapped
    // error travels to the UI thread as a value instead of being shown from the worker.
    if (auto expense = self->tx_service_->GetTransactionByID(ctx, self->tx_id_, {}); !expense) {
      loaded = base::Fail(base::Error::Wrap(expense.error(), "error al cargar gasto"));
    } else {
      Loaded data{.expense = std::move(*expense), .category = std::nullopt, .has_rule = false};
      // Neither look-up is needed to edit: without them the person picks the category again.
      if (auto category = self->category_service_->GetCategoryByID(ctx, data.expense.CategoryID)) {
        data.category = std::move(*category);
      }
      // A failed read of the rules counts as no rule, so the form still opens, with the recurring
      // box unticked.
      auto rules = self->recur_service_->GetAll(ctx);
      data.has_rule = rules && ProducedByRule(data.expense, *rules);
      loaded = std::move(data);
    }
    // Qt widgets may be touched on the GUI thread alone, so closing the progress dialog, showing
    // an error and building the form all happen in this hand-over.
    RunOnUiThread(receiver, [self, progress, loaded = std::move(loaded)] {
      progress->Finish();
      if (!loaded) {
        ShowError(self->main_win_, loaded.error());
        return;
      }
      self->ShowForm(*loaded);
    });
  });
}

void EditExpenseDialog::ShowForm(const Loaded& loaded) {
  // Kept apart from the checkbox, which the person can change: Submit needs to know what was true
  // at loading time.
  has_rule_ = loaded.has_rule;
  auto* dialog = new FormDialog(QStringLiteral("Editar Gasto"), QStringLiteral("Guardar Cambios"),
                                QStringLiteral("Cancelar"), main_win_);
  dialog->setObjectName(QStringLiteral("expenseEditDialog"));
  auto* fields = new ExpenseFields(dialog, main_win_, pick_category_, current_user_.CanEnterExpenses());
  const domain::Transaction& expense = loaded.expense;
  fields->date->SetDate(expense.TransactionDate);
  // Fills the amount with two decimals, so a stored 12.5 appears as "12.50".
  fields->amount->setText(QString::asprintf("%.2f", expense.Amount));
  fields->description->setPlainText(QString::fromStdString(expense.Description));
  fields->category_label->setText(QStringLiteral("Cargando..."));
  // With no category loaded, the entry has none either, and CheckExpense refuses the save until
  // one is picked.
  if (loaded.category) fields->SetCategory(*loaded.category);
  fields->recurring->setChecked(loaded.has_rule);
  // The stored path goes back into the entry unchanged, so saving without choosing another file
  // keeps the attachment. The label shows a fixed text instead of that path.
  if (expense.AttachmentPath && !expense.AttachmentPath->empty()) {
    fields->SetAttachment(*expense.AttachmentPath, QStringLiteral("Archivo adjunto guardado"));
  }
  fields->frequency->setCurrentText(QString::fromUtf8(kMonthlyChoice));
  fields->recurring_hint->SetTooltip(
      QStringLiteral("Crea una nueva regla de automatización a partir de esta transacción."));
  fields->ConnectRecurring();
  dialog->resize(500, 500);
  dialog->AskBeforeDiscarding();
  dialog->PresentForm(
      [self = shared_from_this(), fields = QPointer<ExpenseFields>(fields)](std::shared_ptr<FormReturn> back) {
        if (fields) self->Submit(*fields, std::move(back));
      });
}

void EditExpenseDialog::Submit(const ExpenseFields& fields, std::shared_ptr<FormReturn> back) {
  const ExpenseEntry entry = fields.Read();
  const auto amount = CheckExpense(entry, base::Date::Today(),
                                   {.future_date = "fecha no puede ser futura", .description_required = false});
  if (!amount) {
    back->Refuse(amount.error(), fields.Widget(amount.error().field));
    return;
  }
  // Starts after the checks and covers both the update and the possible rule, which share its 15
  // seconds.
  const auto ctx = base::Context::Background().WithTimeout(kSaveTimeout);
  auto expense = ExpenseTransaction(entry, *amount, account_id_);
  // ExpenseTransaction builds a fresh record from the form and leaves the ID alone; this
  // assignment ties it to the stored expense being updated.
  expense.ID = tx_id_;
  auto stored = tx_service_->UpdateTransaction(ctx, expense, current_user_);
  // The form gets the error back and the rule is not attempted, so a rule is never created here
  // from changes that failed to save.
  if (!stored) {
    back->Refuse(base::Error::Wrap(stored.error(), "error al actualizar gasto"));
    return;
  }
  const QString saved = QString::fromUtf8(kExpenseUpdated);
  bool warned = ShowSaveWarning(main_win_, *stored);
  // A rule that already produces the expense is left as it is, ticked or not.
  if (entry.recurring && !has_rule_) {
    auto rule = RuleFromExpense(entry, *amount, account_id_);
    // The update stands even if this fails: the person is warned instead of being sent back to the
    // form, and the callback below still runs.
    if (auto created = recur_service_->Create(ctx, rule); !created) {
      WarnRuleNotCreated(main_win_, *logger_, saved, created.error());
      warned = true;
    }
  }
  if (!warned) ShowInformation(main_win_, QStringLiteral("Éxito"), saved);
  if (callback_) callback_();
}

std::shared_ptr<EditExpenseDialog> NewEditExpenseDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                        std::shared_ptr<TransactionService> tx_service,
                                                        std::shared_ptr<RecurringTransactionService> recur_service,
                                                        std::shared_ptr<CategoryService> category_service,
                                                        CategoryPicker pick_category, std::function<void()> callback,
                                                        std::int64_t tx_id, std::int64_t account_id,
                                                        domain::User current_user) {
  return std::make_shared<EditExpenseDialog>(main_win, std::move(logger), std::move(tx_service),
                                             std::move(recur_service), std::move(category_service),
                                             std::move(pick_category), std::move(callback), tx_id, account_id,
                                             std::move(current_user));
}

}  // namespace sorlen::ui::components::transaction
