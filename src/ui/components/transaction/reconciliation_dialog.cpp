/*
 * Runs a bank reconciliation from form to result. submitForm reads the form and hands its values
 * to initiateReconciliation, which calls the service on a worker and returns to the UI thread to
 * fill data_ and show the statement card. data_ is the state the rest depends on:
 * updateStatementCard draws it, openAdjustment and generateReport do nothing without it, and
 * finish empties it. Members are touched on the UI thread only; the workers use copies, because
 * the dialog frees itself on closing and may be gone before a call ends.
 */
#include "ui/components/transaction/reconciliation_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <chrono>

#include "ui/components/dialog_presenter.h"
#include "ui/components/importance.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/transaction/adjustment_dialog.h"
#include "ui/components/file_prompts.h"
#include "ui/components/transaction/ledger_icons.h"
#include "ui/components/ui_thread.h"
#include "ui/components/validated_form.h"

namespace sorlen::ui::components::transaction {

namespace {

// Each limit is set inside the worker, right at the service call, so time spent waiting for a
// worker or in the save prompt does not count against it.
constexpr std::chrono::seconds kReconcileTimeout{15};
constexpr std::chrono::seconds kReportTimeout{30};

// Through the palette, not a style sheet, so the label follows a change of theme.
void MarkDifference(QLabel* label, bool differs) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, kDifferenceColor);
  label->setPalette(palette);
  // The colour is set in both cases and this flag alone decides whether it is painted, so
  // unmarking needs no earlier colour to be restored.
  label->setAutoFillBackground(differs);
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString MoneyText(const base::Decimal& amount) { return QStringLiteral("$") + Text(amount.ToFixed(2)); }

QString StatementFileName(base::Date end_date) {
  // Month and day are padded to two digits, so 5 March 2025 gives reconciliacion-20250305.pdf and
  // the names sort by date.
  return QString::asprintf("reconciliacion-%04d%02u%02u.pdf", end_date.Year(), end_date.Month(), end_date.Day());
}

ReconciliationDialog::ReconciliationDialog(QWidget* main_window, std::shared_ptr<logging::Logger> logger,
                                           std::shared_ptr<TransactionService> tx_service,
                                           std::shared_ptr<CategoryService> cat_service,
                                           std::shared_ptr<ReportService> report_service,
                                           std::vector<domain::Account> accounts,
                                           std::function<void()> on_adjustment_created, domain::User current_user)
    : QDialog(main_window),
      tx_service_(std::move(tx_service)),
      cat_service_(std::move(cat_service)),
      report_service_(std::move(report_service)),
      logger_(std::move(logger)),
      main_window_(main_window),
      accounts_(std::move(accounts)),
      on_adjustment_created_(std::move(on_adjustment_created)),
      current_user_(std::move(current_user)) {
  setWindowTitle(QStringLiteral("Reconciliación de Cuenta"));
  setObjectName(QStringLiteral("reconciliationDialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The rules go in before makeFormCard, which passes these checks to the form and reads its
  // validity for the submit button.
  account_check_.Required();
  date_check_.IsDate();
  balance_check_.IsAmount();

  statement_ = makeStatementCard();
  statement_->hide();
  QGroupBox* form_card = makeFormCard();
  // Has to follow makeFormCard, which creates the selector; before that the pointer is still null.
  loadAccountsForReconciliation();

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("reconciliationClose"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(12);
  layout->addWidget(form_card);
  layout->addWidget(statement_, 1);
  // While the statement card is hidden this spacer takes the spare height and keeps the form at
  // the top. Once the card is visible, its factor of 1 wins over the 0 here.
  layout->addStretch(0);
  layout->addWidget(buttons);
  resize(800, 700);
}

QGroupBox* ReconciliationDialog::makeFormCard() {
  auto* card = new QGroupBox(QStringLiteral("Reconciliación de Cuenta"), this);
  auto* layout = new QVBoxLayout(card);
  form_ = new ValidatedForm(card);
  accounts_selector_ = new QComboBox(form_);
  accounts_selector_->setObjectName(QStringLiteral("reconcileAccount"));
  // Only a listed account can be reconciled: no free text, and a typed letter jumps to a name.
  accounts_selector_->setPlaceholderText(QStringLiteral("Seleccione una cuenta"));
  accounts_selector_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  start_date_ = new LatinDateEntry(form_);
  start_date_->setObjectName(QStringLiteral("reconcileStartDate"));
  ending_date_ = new LatinDateEntry(form_);
  ending_date_->setObjectName(QStringLiteral("reconcileEndDate"));
  actual_balance_ = new QLineEdit(form_);
  actual_balance_->setObjectName(QStringLiteral("reconcileBalance"));
  form_->AddRow(QStringLiteral("Cuenta"), accounts_selector_, CheckWith(account_check_));
  // No check is passed with the start date, so submitForm has to test that it holds one.
  form_->AddRow(QStringLiteral("Fecha de Inicio"), start_date_);
  form_->AddRow(QStringLiteral("Fecha de cierre"), ending_date_, CheckWith(date_check_));
  form_->AddRow(QStringLiteral("Saldo Final Real"), actual_balance_, CheckWith(balance_check_));
  layout->addWidget(form_);

  submit_ = new QPushButton(QStringLiteral("Reconciliar"), card);
  submit_->setObjectName(QStringLiteral("reconcileSubmit"));
  submit_->setDefault(true);
  // The connection below acts on later changes only, so the starting state is copied by hand.
  submit_->setEnabled(form_->IsValid());
  connect(form_, &ValidatedForm::validityChanged, submit_, &QPushButton::setEnabled);
  connect(submit_, &QPushButton::clicked, this, &ReconciliationDialog::submitForm);
  auto* submit_row = new QHBoxLayout();
  submit_row->addStretch(1);
  submit_row->addWidget(submit_);
  layout->addLayout(submit_row);
  return card;
}

// Builds the card with placeholder texts and notes in widgets_ the parts that updateStatementCard
// rewrites. Those pointers are borrowed: the card is the Qt parent and deletes them.
QGroupBox* ReconciliationDialog::makeStatementCard() {
  auto* card = new QGroupBox(QStringLiteral("Resultados de Reconciliación"), this);
  card->setObjectName(QStringLiteral("statementCard"));
  auto* layout = new QVBoxLayout(card);

  auto* figures = new QGridLayout();
  figures->setHorizontalSpacing(24);
  widgets_.endingDateLabel = new QLabel(QStringLiteral("Fecha de Cierre: N/A"), card);
  widgets_.calculatedBalanceLabel = new QLabel(QStringLiteral("Saldo Calculado: N/A"), card);
  widgets_.actualBalanceLabel = new QLabel(QStringLiteral("Saldo Real: N/A"), card);
  widgets_.differenceLabel = new QLabel(QStringLiteral("Diferencia: N/A"), card);
  widgets_.differenceLabel->setObjectName(QStringLiteral("differenceLabel"));
  widgets_.differenceLabel->setContentsMargins(6, 3, 6, 3);
  MarkDifference(widgets_.differenceLabel, false);
  figures->addWidget(widgets_.endingDateLabel, 0, 0);
  figures->addWidget(widgets_.calculatedBalanceLabel, 0, 1);
  figures->addWidget(widgets_.actualBalanceLabel, 1, 0);
  figures->addWidget(widgets_.differenceLabel, 1, 1);
  layout->addLayout(figures);

  // The column count, the header labels and the cells array in updateStatementCard must keep the
  // same number and order.
  auto* list = new QTableWidget(0, 4, card);
  list->setObjectName(QStringLiteral("reconciledTransactions"));
  list->setHorizontalHeaderLabels(
      {QStringLiteral("Fecha"), QStringLiteral("Categoria"), QStringLiteral("Tipo"), QStringLiteral("Monto")});
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list->verticalHeader()->hide();
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setAlternatingRowColors(true);
  widgets_.transactionList = list;
  layout->addWidget(list, 1);

  auto* buttons = new QHBoxLayout();
  widgets_.adjustmentButton = new QPushButton(QStringLiteral("Crear Transacción de Ajuste"), card);
  widgets_.adjustmentButton->setObjectName(QStringLiteral("adjustmentButton"));
  SetImportance(widgets_.adjustmentButton, Importance::kHigh);
  // Stays off until updateStatementCard meets a difference other than zero.
  widgets_.adjustmentButton->setEnabled(false);
  auto* finish_button = new QPushButton(QStringLiteral("Finalizar Reconciliación"), card);
  finish_button->setObjectName(QStringLiteral("finishReconciliation"));
  SetImportance(finish_button, Importance::kSuccess);
  auto* report = new QPushButton(PrintIcon(card), QStringLiteral("Generar Reporte"), card);
  report->setObjectName(QStringLiteral("statementReport"));
  SetImportance(report, Importance::kSuccess);
  buttons->addWidget(widgets_.adjustmentButton);
  buttons->addWidget(finish_button);
  buttons->addWidget(report);
  layout->addLayout(buttons);

  connect(widgets_.adjustmentButton, &QPushButton::clicked, this, &ReconciliationDialog::openAdjustment);
  connect(finish_button, &QPushButton::clicked, this, &ReconciliationDialog::finish);
  connect(report, &QPushButton::clicked, this, &ReconciliationDialog::generateReport);
  return card;
}

void ReconciliationDialog::loadAccountsForReconciliation() {
  if (accounts_.empty()) {
    // Called from the constructor, before the dialog is open, hence the main window as parent.
    // Construction goes on with an empty selector, and submitForm then refuses its index of -1.
    ShowError(main_window_, QStringLiteral("las cuentas no se pudieron cargar"));
    return;
  }
  for (const domain::Account& account : accounts_) accounts_selector_->addItem(Text(account.Name));
  // Index -1 means no account is chosen: the placeholder shows and the person has to pick one
  // deliberately.
  accounts_selector_->setCurrentIndex(-1);
}

void ReconciliationDialog::submitForm() {
  // The options are the accounts in their order.
  const int chosen = accounts_selector_->currentIndex();
  if (chosen < 0 || chosen >= static_cast<int>(accounts_.size())) {
    ShowError(main_window_, QStringLiteral("la cuenta seleccionada no es válida"));
    return;
  }
  // Going by position keeps two accounts of the same name apart: the third option, index 2, is
  // accounts_[2]. This holds because accounts_ is not changed after the selector is filled.
  const domain::Account* account = &accounts_[static_cast<std::size_t>(chosen)];
  const std::string balance_text = actual_balance_->text().toStdString();
  const auto balance = base::Decimal::Parse(balance_text);
  // The form's check governs the button; the value itself is obtained here, so a text that does
  // not parse is still caught, and quoted back to the person.
  if (!balance) {
    ShowError(main_window_, QStringLiteral("saldo final real no es un número válido: \"%1\"").arg(Text(balance_text)));
    return;
  }
  const auto start = start_date_->Date();
  const auto end = ending_date_->Date();
  if (!start || !end) {
    ShowError(main_window_, QStringLiteral("ingrese una fecha de inicio y una fecha de cierre válidas (DD/MM/YYYY)"));
    return;
  }
  initiateReconciliation(account->ID, *start, *end, *balance);
}

void ReconciliationDialog::initiateReconciliation(std::int64_t account_id, base::Date start, base::Date end,
                                                  base::Decimal balance) {
  // A QPointer turns null when the dialog is destroyed. It goes along with the UI thread callback,
  // which does touch members, while the worker calls the service through its own shared pointer
  // and keeps it alive.
  QPointer<QObject> receiver = this;
  auto service = tx_service_;
  RunInWorker([this, receiver, service, account_id, start, end, balance] {
    auto result = service->ReconcileAccount(base::Context::Background().WithTimeout(kReconcileTimeout), account_id,
                                            start, end, balance);
    RunOnUiThread(receiver, [this, result = std::move(result)] {
      if (!result) {
        // An earlier result must not stay in view as if it answered the request that has just
        // failed.
        statement_->hide();
        ShowError(main_window_, base::Error::Wrap(result.error(), "error al reconciliar la cuenta"));
        return;
      }
      // Stored first, since updateStatementCard reads data_ without testing it; the card is shown
      // last, once its contents are new.
      data_ = *result;
      updateStatementCard();
      statement_->show();
    });
  });
}

// Requires data_ to hold a value. Rewrites every figure and row, so nothing of the previous
// reconciliation remains on the card.
void ReconciliationDialog::updateStatementCard() {
  const domain::Reconciliation& data = *data_;
  widgets_.endingDateLabel->setText(QStringLiteral("Fecha de Cierre: ") + Text(data.EndDate.ToLatin()));
  widgets_.calculatedBalanceLabel->setText(QStringLiteral("Saldo Calculado: ") +
                                           MoneyText(data.CalculatedEndingBalance));
  widgets_.actualBalanceLabel->setText(QStringLiteral("Saldo Real: ") + MoneyText(data.EndingBalance));
  widgets_.differenceLabel->setText(QStringLiteral("Diferencia: ") + MoneyText(data.Difference));
  // Tested on the decimal itself, not on the two-decimal text: a difference of 0.004 would read
  // $0.00 and still be marked and allow an adjustment.
  const bool differs = !data.Difference.IsZero();
  MarkDifference(widgets_.differenceLabel, differs);
  widgets_.adjustmentButton->setEnabled(differs);

  QTableWidget* list = widgets_.transactionList;
  // Going from five movements to three drops the last two rows with their items. In the rows that
  // stay, setItem takes ownership of the new item and deletes the one it replaces, so no clearing
  // is needed.
  list->setRowCount(static_cast<int>(data.Transactions.size()));
  int row = 0;
  for (const domain::Transaction& transaction : data.Transactions) {
    // A movement without a category gets a blank one, which leaves its two category cells empty.
    const domain::Category category = transaction.Category.value_or(domain::Category{});
    // The amount goes straight into a printf-style format, so it has to be a floating-point
    // number; the figures above are decimals and use MoneyText.
    const QString cells[] = {Text(transaction.TransactionDate.ToLatin()), Text(category.Name), Text(category.Type),
                             QString::asprintf("$%.2f", transaction.Amount)};
    for (int column = 0; column < 4; ++column) list->setItem(row, column, new QTableWidgetItem(cells[column]));
    ++row;
  }
}

// The adjustment dialog gets the main window as its parent argument, not this dialog. data_ is
// left as it is here; submitting the form again replaces it.
void ReconciliationDialog::openAdjustment() {
  if (!data_) return;
  NewAdjustmentTransactionDialog(main_window_, logger_, tx_service_, cat_service_, *data_, on_adjustment_created_,
                                 current_user_)
      ->Show();
}

// Clears the result and leaves the dialog open for another account. With data_ empty,
// openAdjustment and generateReport return at once. The start date is kept, the closing date goes
// back to today, and the hidden card keeps its old texts until the next result.
void ReconciliationDialog::finish() {
  statement_->hide();
  data_.reset();
  accounts_selector_->setCurrentIndex(-1);
  actual_balance_->clear();
  ending_date_->SetDate(base::Date::Today());
}

void ReconciliationDialog::generateReport() {
  if (!data_) return;
  QPointer<QObject> receiver = this;
  // A copy, because data_ may be replaced or emptied while the save prompt is open; the file must
  // match the statement the report was asked for, and the proposed name comes from it too.
  const domain::Reconciliation data = *data_;
  Files().Save(main_window_, StatementFileName(data.EndDate), [this, receiver, data](const std::optional<QString>& path) {
    // No path means there is nowhere to write. A null receiver means the dialog has been
    // destroyed, and this has to be known before the next line reads report_service_ through
    // `this`.
    if (!path || !receiver) return;
    auto service = report_service_;
    // Service and user are copied on the UI thread, so the worker needs nothing from the dialog
    // while it writes the file.
    const domain::User user = current_user_;
    const std::filesystem::path output = path->toStdString();
    RunInWorker([this, receiver, service, data, user, output] {
      auto written =
          service->GenerateReconciliationReportFile(base::Context::Background().WithTimeout(kReportTimeout), data,
                                                    output, user);
      RunOnUiThread(receiver, [this, written = std::move(written)] {
        // Either outcome is reported over the main window; data_ and the card stay as they are, so
        // the report can be generated again.
        if (!written) {
          ShowError(main_window_, base::Error::Wrap(written.error(), "error al generar el reporte"));
          return;
        }
        ShowInformation(main_window_, QStringLiteral("Reporte Generado"),
                        QStringLiteral("El reporte de reconciliación ha sido guardado exitosamente."));
      });
    });
  });
}

ReconciliationDialog* NewReconciliationDialog(QWidget* main_window, std::shared_ptr<logging::Logger> logger,
                                              std::shared_ptr<TransactionService> tx_service,
                                              std::shared_ptr<CategoryService> cat_service,
                                              std::shared_ptr<ReportService> report_service,
                                              std::vector<domain::Account> accounts,
                                              std::function<void()> on_adjustment_created, domain::User current_user) {
  // Nothing is opened yet. The main window becomes the parent, but the dialog deletes itself on
  // closing, so a plain pointer to it must not be used after that.
  return new ReconciliationDialog(main_window, std::move(logger), std::move(tx_service), std::move(cat_service),
                                  std::move(report_service), std::move(accounts), std::move(on_adjustment_created),
                                  std::move(current_user));
}

}  // namespace sorlen::ui::components::transaction
