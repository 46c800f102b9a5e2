/*
 * Collects a new expense of one account in a form dialog and stores it. Show lays out the fields
 * and passes the form's answer to Submit, which reads the fields once, checks them and sends a
 * transaction built from them to the transaction service. A failed check or save is handed back
 * through Refuse; once the expense is stored, the optional recurring rule follows and then the
 * caller's callback. The object keeps the services and the user between those steps.
 */
#include "ui/components/transaction/expense_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <chrono>

#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/hoverable_label.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/transaction/expense_form.h"
#include "ui/components/transaction/save_warning.h"

namespace sorlen::ui::components::transaction {

namespace {

constexpr std::chrono::seconds kSaveTimeout{15};

}  // namespace

AddExpenseDialog::AddExpenseDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                   std::shared_ptr<TransactionService> tx_service,
                                   std::shared_ptr<RecurringTransactionService> recur_service, CategoryPicker pick_category,
                                   std::function<void()> callback, std::int64_t account_id,
                                   domain::User current_user)
    : main_win_(main_win),
      logger_(std::move(logger)),
      tx_service_(std::move(tx_service)),
      recur_service_(std::move(recur_service)),
      pick_category_(std::move(pick_category)),
      callback_(std::move(callback)),
      account_id_(account_id),
      current_user_(std::move(current_user)) {}

void AddExpenseDialog::Show() {
  auto* dialog = new FormDialog(QStringLiteral("Registrar Gasto"), QStringLiteral("Guardar"),
                                QStringLiteral("Cancelar"), main_win_);
  dialog->setObjectName(QStringLiteral("expenseDialog"));
  // The fields object is a child of the dialog and is destroyed with it, so nothing here deletes
  // it.
  auto* fields = new ExpenseFields(dialog, main_win_, pick_category_, current_user_.CanEnterExpenses());
  fields->date->SetDate(base::Date::Today());
  fields->amount->setPlaceholderText(QStringLiteral("0.00"));
  fields->description->setPlaceholderText(QStringLiteral("Detalle del gasto..."));
  fields->category_label->setText(QStringLiteral("Seleccione Categoría"));
  fields->recurring_hint->SetTooltip(
      QStringLiteral("Se creará automáticamente la siguiente transacción en el próximo periodo (mes/semana).\n"
                     "Tomando como base la fecha de hoy."));
  // Also sets the starting state: the box is unticked here, so the frequency row is hidden until
  // the person ticks it.
  fields->ConnectRecurring();
  dialog->resize(500, 500);
  dialog->AskBeforeDiscarding();
  // The shared pointer in the callback keeps this object alive after Show returns, so the object
  // must be owned by a shared_ptr; shared_from_this throws otherwise. The fields are held weakly
  // because the dialog owns them.
  dialog->PresentForm(
      [self = shared_from_this(), fields = QPointer<ExpenseFields>(fields)](std::shared_ptr<FormReturn> back) {
        if (fields) self->Submit(*fields, std::move(back));
      });
}

void AddExpenseDialog::Submit(const ExpenseFields& fields, std::shared_ptr<FormReturn> back) {
  const ExpenseEntry entry = fields.Read();
  const auto amount = CheckExpense(entry, base::Date::Today(),
                                   {.future_date = "no puede registrar gastos en el futuro", .description_required = true});
  // The refusal names the failing field, which Widget turns into the control to return to. Nothing
  // has been sent to a service yet.
  if (!amount) {
    back->Refuse(amount.error(), fields.Widget(amount.error().field));
    return;
  }
  // The context is created once and passed to both calls, so time spent on the expense is taken
  // from the rule: if the first call needs 12 seconds, 3 remain for the second.
  const auto ctx = base::Context::Background().WithTimeout(kSaveTimeout);
  auto expense = ExpenseTransaction(entry, *amount, account_id_);
  auto stored = tx_service_->CreateTransaction(ctx, expense, current_user_);
  if (!stored) {
    back->Refuse(base::Error::Wrap(stored.error(), "error guardando gasto"));
    return;
  }
  const QString saved = QString::fromUtf8(kExpenseSaved);
  // A warning about the save replaces the success message further down, so the person doesn't get
  // both.
  bool warned = ShowSaveWarning(main_win_, *stored);
  if (entry.recurring) {
    auto rule = RuleFromExpense(entry, *amount, account_id_);
    // The expense is already stored here and is not undone when the rule fails. That is why the
    // failure becomes a warning and not a Refuse, which would invite a second save of the same
    // expense.
    if (auto created = recur_service_->Create(ctx, rule); !created) {
      WarnRuleNotCreated(main_win_, *logger_, saved, created.error());
      warned = true;
    }
  }
  if (!warned) ShowInformation(main_win_, QStringLiteral("Éxito"), saved);
  // Reached whenever the expense was stored, even if its rule was not, so the caller can react to
  // the new record. An empty callback is skipped.
  if (callback_) callback_();
}

std::shared_ptr<AddExpenseDialog> NewAddExpenseDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                      std::shared_ptr<TransactionService> tx_service,
                                                      std::shared_ptr<RecurringTransactionService> recur_service,
                                                      CategoryPicker pick_category, std::function<void()> callback,
                                                      std::int64_t account_id, domain::User current_user) {
  return std::make_shared<AddExpenseDialog>(main_win, std::move(logger), std::move(tx_service),
                                            std::move(recur_service), std::move(pick_category), std::move(callback),
                                            account_id, std::move(current_user));
}

}  // namespace sorlen::ui::components::transaction
