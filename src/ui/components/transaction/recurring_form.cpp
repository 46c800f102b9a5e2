/*
 * Builds a dialog that creates or edits one recurring expense rule and stores it through the rule
 * service. Show creates the widgets, fills the two option lists and either prefills from the given
 * rule or sets defaults for a new one. Confirming the dialog reaches onSave, which checks the
 * fields, writes the rule and hands over to afterSave. That step runs the pending recurrences on a
 * worker thread, then returns to the UI thread for the success message and the OnSaved callback.
 * The callbacks hold a shared pointer to the form, so it has to be owned by one before Show is
 * called.
 */
#include "ui/components/transaction/recurring_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <algorithm>

#include "application/service/recurring_transaction_service_interface.h"
#include "application/uivalidators/number_text.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/hoverable_label.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::transaction {

namespace {

// The combo box items, the prefilled choice and the comparison in onSave all use these two
// constants, so a change of wording here keeps them in step.
constexpr const char* kWeeklyOption = "SEMANAL";
constexpr const char* kMonthlyOption = "MENSUAL";

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Whether the run moved the rule past `entered`, that is generated its occurrence.
bool RuleAdvanced(RecurringTransactionService& service, std::int64_t id, base::Date entered) {
  auto rules = service.GetAll(base::Context::Background());
  if (!rules) return false;
  // The comparison is strict: a rule entered for 10 May that now says 10 June has advanced, one
  // that still says 10 May has not. A rule that is no longer in the list counts as not advanced.
  return std::ranges::any_of(*rules, [&](const auto& rule) { return rule.ID == id && rule.NextRunDate > entered; });
}

}  // namespace

QString RuleIntervalText(const std::string& interval) {
  // onSave does the reverse mapping, from the shown text back to the stored word.
  return QString::fromUtf8(interval == "WEEKLY" ? kWeeklyOption : kMonthlyOption);
}

std::vector<domain::Category> RuleCategories(const std::vector<domain::Category>& all) {
  std::vector<domain::Category> offered;
  for (const domain::Category& category : all) {
    // The type must match exactly, while the name test below finds its words anywhere and respects
    // case: "Ajuste de caja" is dropped, "ajuste" in lower case is kept.
    if (category.Type != "Egreso") continue;
    if (category.Name.find("Ajuste") != std::string::npos || category.Name.find("Anular") != std::string::npos) {
      continue;
    }
    offered.push_back(category);
  }
  return offered;
}

// Only stores its arguments; the widget pointers stay null until Show. An empty item means a new
// rule, a filled one means an edit, and that choice holds for the life of the form.
RecurringForm::RecurringForm(QWidget* window, std::shared_ptr<RecurringTransactionService> service,
                             std::shared_ptr<AccountService> account_service,
                             std::shared_ptr<CategoryService> category_service,
                             std::optional<domain::RecurringTransaction> item, domain::User current_user)
    : window_(window),
      service_(std::move(service)),
      account_service_(std::move(account_service)),
      category_service_(std::move(category_service)),
      item_(std::move(item)),
      current_user_(std::move(current_user)) {}

void RecurringForm::Show() {
  dialog_ = new FormDialog(QStringLiteral("Regla Recurrente"), QStringLiteral("Guardar"), QStringLiteral("Cancelar"),
                           window_);
  dialog_->setObjectName(QStringLiteral("recurringForm"));
  dialog_->AskBeforeDiscarding();
  ValidatedForm* form = dialog_->Form();
  desc_entry_ = new QLineEdit(form);
  desc_entry_->setObjectName(QStringLiteral("ruleDescription"));
  amount_entry_ = new QLineEdit(form);
  amount_entry_->setObjectName(QStringLiteral("ruleAmount"));
  start_date_ = new LatinDateEntry(form);
  start_date_->setObjectName(QStringLiteral("ruleNextRun"));
  active_check_ = new QCheckBox(QStringLiteral("Activo"), form);
  active_check_->setObjectName(QStringLiteral("ruleActive"));
  // The default for a new rule; an edited rule overwrites it below with its own state.
  active_check_->setChecked(true);
  interval_entry_ = new QComboBox(form);
  interval_entry_->setObjectName(QStringLiteral("ruleInterval"));
  interval_entry_->addItems({QString::fromUtf8(kWeeklyOption), QString::fromUtf8(kMonthlyOption)});
  account_select_ = new QComboBox(form);
  account_select_->setObjectName(QStringLiteral("ruleAccount"));
  category_select_ = new QComboBox(form);
  category_select_->setObjectName(QStringLiteral("ruleCategory"));
  for (QComboBox* select : {interval_entry_, account_select_, category_select_}) {
    select->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Must run before the prefill, which searches accounts_ and categories_ and uses the position
  // found as the combo box index.
  loadOptions();

  if (item_) {
    desc_entry_->setText(Text(item_->Description));
    // Two decimals, so 12.5 is shown as "12.50"; onSave parses this text again even when the user
    // leaves it alone.
    amount_entry_->setText(QString::asprintf("%.2f", item_->Amount));
    interval_entry_->setCurrentText(RuleIntervalText(item_->Interval));
    start_date_->SetDate(item_->NextRunDate);
    active_check_->setChecked(item_->IsActive);
    // The combo box was filled in the order of accounts_, so the third account gives index 2. An
    // account that is not in the list gives -1, which leaves the choice blank and makes onSave ask
    // for one. The category below works the same way, including a category that RuleCategories
    // filtered out.
    const auto account = std::ranges::find(accounts_, item_->AccountID, &domain::Account::ID);
    account_select_->setCurrentIndex(account == accounts_.end() ? -1
                                                                : static_cast<int>(account - accounts_.begin()));
    const auto category = std::ranges::find(categories_, item_->CategoryID, &domain::Category::ID);
    category_select_->setCurrentIndex(category == categories_.end()
                                          ? -1
                                          : static_cast<int>(category - categories_.begin()));
  } else {
    start_date_->SetDate(base::Date::Today());
    interval_entry_->setCurrentText(QString::fromUtf8(kMonthlyOption));
    // Qt selects the first item when a combo box gets its first entries. Clearing both makes the
    // user choose, instead of saving whichever account and category come first.
    account_select_->setCurrentIndex(-1);
    category_select_->setCurrentIndex(-1);
  }

  // The date shares a row with its own hoverable label, so the form row added below gets an empty
  // label text.
  auto* next_run_row = new QWidget(form);
  auto* next_run_layout = new QHBoxLayout(next_run_row);
  next_run_layout->setContentsMargins(0, 0, 0, 0);
  auto* hint = new HoverableLabel(QStringLiteral("Próxima Ejecución"), next_run_row);
  hint->SetTooltip(QStringLiteral("Indica cuándo se generará la siguiente transacción.\n"
                                  "Si seleccionas 'Hoy', se ejecutará inmediatamente."));
  next_run_layout->addWidget(hint);
  next_run_layout->addWidget(start_date_, 1);

  form->AddRow(QStringLiteral("Descripción"), desc_entry_);
  form->AddRow(QStringLiteral("Monto"), amount_entry_);
  form->AddRow(QStringLiteral("Cuenta"), account_select_);
  form->AddRow(QStringLiteral("Categoría"), category_select_);
  form->AddRow(QStringLiteral("Frecuencia"), interval_entry_);
  form->AddRow(QString(), next_run_row);
  form->AddRow(QStringLiteral("Estado"), active_check_);
  dialog_->resize(600, 500);
  // The callback owns a reference to the form. Callers may drop theirs after Show, and the form
  // still lives while the dialog holds the callback.
  dialog_->PresentForm(
      [self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->onSave(std::move(back)); });
}

// A list that cannot be read stays empty without a message here; the dialog still opens, but
// onSave then refuses because nothing can be chosen.
void RecurringForm::loadOptions() {
  const auto ctx = base::Context::Background();
  if (auto accounts = account_service_->GetAllAccounts(ctx)) {
    accounts_ = std::move(*accounts);
    for (const domain::Account& account : accounts_) account_select_->addItem(Text(account.Name));
  }
  if (auto categories = category_service_->GetAllCategories(ctx)) {
    // Keeps the filtered list rather than the full one, so that positions in categories_ equal
    // positions in the combo box.
    categories_ = RuleCategories(*categories);
    for (const domain::Category& category : categories_) category_select_->addItem(Text(category.Name));
  }
}

// Checks amount, date, account and category in that order and stops at the first failure, handing
// its message and field to the dialog. Nothing is written until all four pass.
void RecurringForm::onSave(std::shared_ptr<FormReturn> back) {
  // The rule posts this amount as an expense: it must be one.
  const auto amount = application::uivalidators::ParsePositiveAmountText(amount_entry_->text().toStdString());
  if (!amount) {
    back->Refuse(QStringLiteral("monto inválido"), amount_entry_);
    return;
  }
  const auto date = start_date_->Date();
  if (!date) {
    back->Refuse(QStringLiteral("fecha inválida (use DD/MM/YYYY)"), start_date_);
    return;
  }
  const std::string account_name = account_select_->currentText().toStdString();
  const auto account = std::ranges::find(accounts_, account_name, &domain::Account::Name);
  // With no choice the current text is empty, which would match an account whose name is empty;
  // the index test rules that out. The end test covers a text that matches no loaded account.
  if (account_select_->currentIndex() < 0 || account == accounts_.end()) {
    back->Refuse(QStringLiteral("seleccione una cuenta"), account_select_);
    return;
  }
  const std::string category_name = category_select_->currentText().toStdString();
  const auto category = std::ranges::find(categories_, category_name, &domain::Category::Name);
  if (category_select_->currentIndex() < 0 || category == categories_.end()) {
    back->Refuse(QStringLiteral("seleccione una categoría"), category_select_);
    return;
  }

  const bool is_new = !item_;
  // An edit starts from a copy of the stored rule, so the values the form does not show, such as
  // the ID and the start date, survive the save.
  domain::RecurringTransaction rule = is_new ? domain::RecurringTransaction{} : *item_;
  // Only a new rule takes its start date from the entered date; editing the next run leaves the
  // original start untouched.
  if (is_new) rule.StartDate = *date;
  rule.Description = desc_entry_->text().toStdString();
  rule.Amount = amount->ToDouble();
  rule.AccountID = account->ID;
  rule.CategoryID = category->ID;
  rule.Interval = interval_entry_->currentText() == QString::fromUtf8(kWeeklyOption) ? "WEEKLY" : "MONTHLY";
  rule.NextRunDate = *date;
  rule.IsActive = active_check_->isChecked();

  const auto ctx = base::Context::Background();
  // Update receives the rule as it was when the form opened along with the new values; item_
  // itself is not changed.
  auto saved = is_new ? service_->Create(ctx, rule) : service_->Update(ctx, rule, *item_);
  if (!saved) {
    // The service's refusals are told apart by their message text, so the two constants have to
    // stay equal to what it returns. Other errors are refused with a null field.
    const std::string& refusal = saved.error().Message();
    QWidget* field = nullptr;
    if (refusal == application::service::kRuleDescriptionTooLong) field = desc_entry_;
    if (refusal == application::service::kRuleAmountInvalid) field = amount_entry_;
    back->Refuse(saved.error(), field);
    return;
  }
  afterSave(rule, is_new);
}

// Runs for new and edited rules alike. The rule is already stored at this point, so a failed run
// only leaves out the sentence about a generated transaction.
void RecurringForm::afterSave(const domain::RecurringTransaction& saved, bool is_new) {
  QPointer<QObject> receiver = window_.data();
  RunInWorker([self = shared_from_this(), receiver, saved, is_new] {
    // The run has to finish before the rules are read again, since RuleAdvanced looks for the date
    // that the run moved.
    auto run = self->service_->ProcessPendingRecurrences(base::Context::Background(), self->current_user_);
    // Said only when this rule's occurrence was really generated, by this run or a concurrent one.
    const bool generated = is_new && run && RuleAdvanced(*self->service_, saved.ID, saved.NextRunDate);
    RunOnUiThread(receiver, [self, generated] {
      QString text = QString::fromUtf8(kRuleSaved);
      // The suffix begins with its own full stop, so the two parts read as "Regla guardada
      // correctamente. Se ha generado una transacción para hoy."
      if (generated) text += QString::fromUtf8(kGeneratedToday);
      ShowInformation(self->window_, QStringLiteral("Éxito"), text);
      if (self->OnSaved) self->OnSaved();
    });
  });
}

// The form must be created through a shared pointer: Show and afterSave call shared_from_this,
// which throws when no shared pointer owns the object.
std::shared_ptr<RecurringForm> NewRecurringForm(QWidget* window, std::shared_ptr<RecurringTransactionService> service,
                                                std::shared_ptr<AccountService> account_service,
                                                std::shared_ptr<CategoryService> category_service,
                                                std::optional<domain::RecurringTransaction> item,
                                                domain::User current_user) {
  return std::make_shared<RecurringForm>(window, std::move(service), std::move(account_service),
                                         std::move(category_service), std::move(item), std::move(current_user));
}

}  // namespace sorlen::ui::components::transaction
