// The financial summary: income, expenses and the net result of a period and account, the two
// charts and the execution of the expense budgets.
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>
#include <future>

#include "ui/app_resources.h"
#include "ui/components/budget_bar.h"
#include "ui/components/importance.h"
#include "ui/components/custom_dialog.h"
#include "ui/components/dashboard_charts.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/layout_helpers.h"
#include "ui/summary_range.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

using components::BoldLabel;
using components::Padded;

// One limit for a whole refresh: the summary and the budget read share the same context, so the
// second does not get 15 seconds of its own.
constexpr std::chrono::seconds kSummaryTimeout{15};
const QColor kPositiveColor(0, 150, 0);
const QColor kNegativeColor(200, 0, 0);
const QColor kNeutralColor(128, 128, 128);
// Besides being the first option's text, this marks the absence of an account filter:
// generateSummary compares the chosen text with it.
const QString kAllAccounts = QStringLiteral("Todas las Cuentas");

// A bordered card with a bold title above its content.
QFrame* SummaryCard(const QString& title, QWidget* content) {
  auto* card = new QFrame();
  card->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(12, 10, 12, 12);
  // The font is taken from the label and given back with a new size, so its other attributes, such
  // as the weight, are kept.
  QLabel* heading = BoldLabel(title);
  QFont font = heading->font();
  font.setPixelSize(18);
  heading->setFont(font);
  layout->addWidget(heading);
  layout->addWidget(content);
  return card;
}

// Income and expenses keep their own sign and colour; the net result shows its sign.
void updateMetricText(QLabel* text, const base::Decimal& amount, const QString& kind) {
  if (text == nullptr) return;
  // The neutral colour and plain prefix remain when no branch below applies, which is a net result
  // of exactly zero, shown as "$ 0.00".
  QColor color = kNeutralColor;
  QString prefix = QStringLiteral("$ ");
  base::Decimal shown = amount;
  // The kind is tested before the sign, so an income of zero is still green, as "+ $0.00". A net
  // of 3 also lands here and reads "+ $3.00".
  if (kind == QStringLiteral("Ingreso") || (kind != QStringLiteral("Egreso") && amount.Sign() > 0)) {
    color = kPositiveColor;
    prefix = QStringLiteral("+ $");
  } else if (kind == QStringLiteral("Egreso") || amount.Sign() < 0) {
    color = kNegativeColor;
    prefix = QStringLiteral("- $");
    // A negative net already gets its minus from the prefix, so the absolute value is printed:
    // -12.5 becomes "- $12.50" and not "- $-12.50". Expenses are printed as they come.
    if (kind != QStringLiteral("Egreso")) shown = amount.Abs();
  }
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, color);
  text->setPalette(palette);
  text->setText(prefix + QString::fromStdString(shown.ToFixed(2)));
}

QLabel* MetricText(const QString& name) {
  auto* text = BoldLabel(QString(), Qt::AlignCenter);
  text->setObjectName(name);
  QFont font = text->font();
  font.setPixelSize(24);
  text->setFont(font);
  return text;
}

QWidget* ChartBlock(const QString& title, QWidget* chart) {
  auto* block = new QWidget();
  auto* layout = new QVBoxLayout(block);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(BoldLabel(title, Qt::AlignCenter));
  // The chart takes all the height that the title leaves free.
  layout->addWidget(chart, 1);
  return block;
}

// Wraps the long lists of the two detail dialogs. Without a horizontal scroll bar the content is
// fitted to the width, and the minimum size keeps the dialog from opening too small to read.
QWidget* Scrolling(QWidget* content, QSize minimum) {
  auto* scroll = new QScrollArea();
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMinimumSize(minimum);
  // No Tab stop of its own, where nothing would show the focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(Padded(content));
  return scroll;
}

// What one press of "Actualizar Dashboard" read: the budgets are shown empty when their read failed.
struct Generation {
  // Keeps the error when the read fails, so that the UI thread can show it; a failed budget read
  // is only logged and never reaches this struct.
  base::Result<domain::FinancialSummary> summary;
  std::vector<domain::BudgetStatus> budgets;
};

// Puts a generation's result on screen.
void ShowSummary(UI& ui, domain::FinancialSummary summary, const std::vector<domain::BudgetStatus>& budgets) {
  updateMetricText(ui.summaryTotalIncome, summary.TotalIncome, QStringLiteral("Ingreso"));
  updateMetricText(ui.summaryTotalExpenses, summary.TotalExpenses, QStringLiteral("Egreso"));
  // "Net" is neither of the two names updateMetricText knows, so colour and prefix follow the sign
  // of the amount.
  updateMetricText(ui.summaryNetProfitLoss, summary.NetProfitLoss, QStringLiteral("Net"));

  if (ui.summaryChartsContainer) {
    // The cast holds because makeSummaryTab gives this container a QGridLayout. Changing the
    // layout there means changing it here.
    auto* grid = static_cast<QGridLayout*>(ui.summaryChartsContainer->layout());
    // The previous charts have to go first, since a grid accepts several widgets in one cell and
    // the new ones would lie over the old.
    components::ClearLayout(grid);
    grid->addWidget(Padded(ChartBlock(QStringLiteral("Comparativa Global"),
                                      components::RenderIncomeExpenseChart(summary.TotalIncome,
                                                                           summary.TotalExpenses))),
                    0, 0);
    // The list is moved out because the chart and the detail button both need it; TotalExpenses
    // stays in the summary and is still read below.
    std::vector<domain::CategoryAmount> expenses = std::move(summary.ExpensesByCategory);
    QWidget* pie = ChartBlock(QStringLiteral("Distribución de Gastos"), components::RenderCategoryPieChart(expenses));
    // With no expenses there is nothing to detail, so the button is left out.
    if (!expenses.empty()) {
      auto* detail = new QPushButton(QStringLiteral("Ver Detalle"));
      detail->setObjectName(QStringLiteral("expenseDetailButton"));
      components::SetImportance(detail, components::Importance::kLow);
      // The handler holds its own copy of the list and total, so it shows the figures of the chart
      // it sits under. The button is the context, so the connection ends when the next refresh
      // clears it.
      QObject::connect(detail, &QPushButton::clicked, detail,
                       [&ui, expenses, total = summary.TotalExpenses] { ui.showFullCategoryList(expenses, total); });
      static_cast<QVBoxLayout*>(pie->layout())->addWidget(detail, 0, Qt::AlignHCenter);
    }
    grid->addWidget(Padded(pie), 0, 1);
  }

  if (ui.summaryBudgetContainer) {
    QLayout* box = ui.summaryBudgetContainer->layout();
    components::ClearLayout(box);
    // The callback gets its own copy of the budgets, because the vector passed in belongs to the
    // caller and is gone by the time the user asks for the full list.
    box->addWidget(components::NewBudgetStatusChart(budgets, [&ui, budgets] { ui.showFullBudgetList(budgets); }));
  }
  // Emitted once the figures, charts and budgets are all in place. A refresh whose summary failed
  // never gets here.
  emit ui.summaryGenerated();
}

}  // namespace

// Builds only the frame of the dashboard: filters, three metric cards and two empty containers.
// The member pointers set here and in the two helpers are how ShowSummary later finds what to
// fill. No data is read at this point; loadAccountsForSummary fills the account select and starts
// the first summary.
QWidget* UI::makeSummaryTab() {
  auto* body = new QWidget();
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(Padded(makeFilterBar()));
  layout->addWidget(Padded(makeKPIGrid()));

  auto* charts = new QWidget();
  charts->setObjectName(QStringLiteral("summaryCharts"));
  auto* grid = new QGridLayout(charts);
  grid->setContentsMargins(0, 0, 0, 0);
  // Equal stretch gives both charts the same width whatever their contents.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  summaryChartsContainer = charts;
  layout->addWidget(Padded(charts));

  auto* budgets = new QWidget();
  budgets->setObjectName(QStringLiteral("summaryBudgets"));
  auto* budget_box = new QVBoxLayout(budgets);
  budget_box->setContentsMargins(0, 0, 0, 0);
  summaryBudgetContainer = budgets;
  layout->addWidget(Padded(SummaryCard(QStringLiteral("Control de Presupuestos"), budgets)));
  layout->addStretch(1);

  auto* scroll = new QScrollArea();
  scroll->setObjectName(QStringLiteral("summaryView"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No Tab stop of its own, where nothing would show the focus: it scrolls to the focused field.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(body);
  return scroll;
}

QWidget* UI::makeFilterBar() {
  auto* bar = new QWidget();
  auto* layout = new QVBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* range = new QComboBox(bar);
  range->setObjectName(QStringLiteral("summaryDateRange"));
  range->addItems(kDateRangeOptions);
  range->setCurrentIndex(0);
  summaryDateRangeSelect = range;
  auto* account = new QComboBox(bar);
  account->setObjectName(QStringLiteral("summaryAccount"));
  // Visible until loadAccountsForSummary fills the select, which starts out empty.
  account->setPlaceholderText(QStringLiteral("(Select one)"));
  summaryAccountSelect = account;
  const base::Date today = base::Date::Today();
  auto* start = new components::LatinDateEntry(bar);
  start->setObjectName(QStringLiteral("summaryStartDate"));
  // The custom dates start as the current month so far: on 17 May they read 1 May to 17 May. They
  // are used only when the custom range is chosen.
  start->SetDate(*base::Date::FromYmd(today.Year(), today.Month(), 1));
  summaryStartDateEntry = start;
  auto* end = new components::LatinDateEntry(bar);
  end->setObjectName(QStringLiteral("summaryEndDate"));
  end->SetDate(today);
  summaryEndDateEntry = end;
  auto* update = new QPushButton(ToolkitIcon(QStringLiteral("refresh")), QStringLiteral("Actualizar Dashboard"), bar);
  update->setObjectName(QStringLiteral("summaryUpdateButton"));
  components::SetImportance(update, components::Importance::kHigh);

  auto* grid = new QGridLayout();
  grid->addWidget(BoldLabel(QStringLiteral("Rango de Tiempo")), 0, 0);
  grid->addWidget(range, 1, 0);
  grid->addWidget(BoldLabel(QStringLiteral("Cuenta Bancaria")), 0, 1);
  grid->addWidget(account, 1, 1);
  // A blank label holds the title row above the button, so the button lines up with the two
  // selects.
  grid->addWidget(new QLabel(QStringLiteral(" ")), 0, 2);
  grid->addWidget(update, 1, 2);
  for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
  layout->addLayout(grid);

  auto* dates = new QWidget();
  auto* dates_grid = new QGridLayout(dates);
  dates_grid->setContentsMargins(0, 0, 0, 0);
  dates_grid->addWidget(new QLabel(QStringLiteral("Desde:")), 0, 0);
  dates_grid->addWidget(start, 1, 0);
  dates_grid->addWidget(new QLabel(QStringLiteral("Hasta:")), 0, 1);
  dates_grid->addWidget(end, 1, 1);
  QWidget* custom = Padded(dates);
  custom->setObjectName(QStringLiteral("summaryCustomDates"));
  // The range was set before the handler below is connected, so no change signal will hide the
  // dates for the initial "Hoy"; it has to be done here.
  custom->hide();
  layout->addWidget(custom);

  // Only shows or hides the dates: the summary waits for "Actualizar Dashboard".
  connect(range, &QComboBox::currentTextChanged, custom,
          [custom](const QString& text) { custom->setVisible(text == QString::fromUtf8(kCustomRange)); });
  connect(update, &QPushButton::clicked, this, [this] { generateSummary(); });
  return bar;
}

QWidget* UI::makeKPIGrid() {
  auto* cards = new QWidget();
  auto* grid = new QGridLayout(cards);
  grid->setContentsMargins(0, 0, 0, 0);
  summaryTotalIncome = MetricText(QStringLiteral("summaryIncome"));
  summaryTotalExpenses = MetricText(QStringLiteral("summaryExpenses"));
  summaryNetProfitLoss = MetricText(QStringLiteral("summaryNet"));
  grid->addWidget(SummaryCard(QStringLiteral("Ingresos"), summaryTotalIncome), 0, 0);
  grid->addWidget(SummaryCard(QStringLiteral("Egresos"), summaryTotalExpenses), 0, 1);
  grid->addWidget(SummaryCard(QStringLiteral("Neto"), summaryNetProfitLoss), 0, 2);
  for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
  // Until the first summary arrives the cards show zeros in their own style: "+ $0.00", "- $0.00"
  // and "$ 0.00".
  updateMetricText(summaryTotalIncome, base::Decimal(), QStringLiteral("Ingreso"));
  updateMetricText(summaryTotalExpenses, base::Decimal(), QStringLiteral("Egreso"));
  updateMetricText(summaryNetProfitLoss, base::Decimal(), QStringLiteral("Net"));
  return cards;
}

void UI::loadAccountsForSummary() {
  // Without a user, or without the right to view reports, neither the accounts nor the summary are
  // requested and the view keeps its zeros.
  if (!currentUser || !currentUser->CanViewReports()) return;
  fetchAccounts(loads.summaryAccounts, [this] {
    // The select is checked inside the callback because the view may have gone while the accounts
    // were loading.
    if (summaryAccountSelect) {
      // Refilling from scratch avoids duplicate names after a reload and also resets the filter to
      // all accounts.
      summaryAccountSelect->clear();
      summaryAccountSelect->addItem(kAllAccounts);
      for (const domain::Account& account : accounts) summaryAccountSelect->addItem(QString::fromStdString(account.Name));
      summaryAccountSelect->setCurrentIndex(0);
    }
    // The summary waits for the accounts because it looks up the chosen name in that same list.
    generateSummary();
  });
}

// Reads the filters on the UI thread, then hands plain values to a worker that queries both
// reports and returns one Generation for ShowSummary. It stops early if the filters do not exist
// or a custom range lacks a date.
void UI::generateSummary() {
  if (!summaryDateRangeSelect || !summaryAccountSelect) return;
  SummaryPeriod period;
  if (summaryDateRangeSelect->currentText() == QString::fromUtf8(kCustomRange)) {
    // A missing entry widget is treated like an entry without a date, so a single test below
    // covers both.
    const auto start = summaryStartDateEntry ? summaryStartDateEntry->Date() : std::nullopt;
    const auto end = summaryEndDateEntry ? summaryEndDateEntry->Date() : std::nullopt;
    if (!start || !end) {
      components::ShowError(mainWindow, QStringLiteral("por favor seleccione ambas fechas"));
      return;
    }
    period = {LocalInstant(*start), LocalInstant(*end)};
  } else {
    period = getDatesForRange(summaryDateRangeSelect->currentText(), base::Now());
  }
  // Left empty, it asks for all accounts. It also stays empty when the chosen text matches no
  // loaded account, for instance before the list has arrived.
  std::optional<std::int64_t> account_id;
  const QString chosen = summaryAccountSelect->currentText();
  for (const domain::Account& account : accounts) {
    // The select holds names and no ids, so the id is found by name; if two accounts share a name,
    // the first one in the list is used.
    if (chosen != kAllAccounts && QString::fromStdString(account.Name) == chosen) {
      account_id = account.ID;
      break;
    }
  }

  // The service and the logger are copied so that the worker lambda does not need to reach into
  // this object from another thread.
  auto reports = services.ReportService;
  auto error_logger = errorLogger;
  components::LoadLatestInWorker(
      this, loads.summary,
      [reports, error_logger, period, account_id] {
        const base::Context ctx = base::Context::Background().WithTimeout(kSummaryTimeout);
        // Both reads scan the period; the budgets go on their own connection meanwhile.
        auto pending_budgets = std::async(std::launch::async,
                                          [&] { return reports->GetBudgetOverview(ctx, period.start, period.end); });
        // Runs on the worker's own thread while the budget read runs on the one started above. The
        // account filter applies to the summary alone: the budget overview covers the period
        // regardless of the chosen account.
        Generation generation{reports->GetFinancialSummary(ctx, period.start, period.end, account_id), {}};
        // Waits for the budget read, which uses the context by reference and so must end before
        // this lambda returns. The total wait is therefore that of the slower read, not the sum of
        // the two.
        auto overview = pending_budgets.get();
        if (overview) {
          generation.budgets = *std::move(overview);
        } else {
          // A failed budget read costs only its own section: the error is logged, the list stays
          // empty and the summary is still shown.
          error_logger->Printf("Error getting budget overview: %s", overview.error().Message());
        }
        return generation;
      },
      [this](Generation generation) {
        // On failure the error is shown and nothing is redrawn, so the previous figures and charts
        // stay on screen.
        if (!generation.summary) {
          components::ShowError(mainWindow, generation.summary.error());
          return;
        }
        ShowSummary(*this, *std::move(generation.summary), generation.budgets);
      });
}

// Lists every category with its amount and its share of the total, in the order received. An empty
// list would give an empty dialog, but ShowSummary offers the button only when there are expenses.
void UI::showFullCategoryList(const std::vector<domain::CategoryAmount>& expenses, const base::Decimal& total) {
  auto* list = new QWidget();
  auto* layout = new QVBoxLayout(list);
  layout->setContentsMargins(0, 0, 0, 0);
  for (const domain::CategoryAmount& entry : expenses) {
    // Passing all three values to a single arg call replaces the markers in one pass, so a
    // category name that itself contains "%2" is shown as written and not filled in.
    auto* line = new QLabel(QStringLiteral("%1: $%2 (%3%)")
                                .arg(QString::fromStdString(entry.CategoryName),
                                     QString::fromStdString(entry.Amount.ToFixed(2)),
                                     QString::fromStdString(components::SharePercent(entry.Amount, total).ToFixed(1))));
    // Category names are data, so any markup characters in them are displayed literally.
    line->setTextFormat(Qt::PlainText);
    layout->addWidget(line);
  }
  layout->addStretch(1);
  QDialog* dialog = components::NewCustomDialog(QStringLiteral("Detalle de Gastos"), Scrolling(list, QSize(400, 500)),
                                                QStringLiteral("Cerrar"), mainWindow);
  dialog->setObjectName(QStringLiteral("expenseDetailDialog"));
  components::Presenter().Open(dialog);
}

// Reuses the dashboard's budget chart inside a scrolling dialog. The callback is empty here,
// whereas ShowSummary passes one that opens this very dialog.
void UI::showFullBudgetList(const std::vector<domain::BudgetStatus>& rows) {
  QDialog* dialog = components::NewCustomDialog(QStringLiteral("Detalle Completo de Presupuestos"),
                                                Scrolling(components::NewBudgetStatusChart(rows, {}), QSize(600, 500)),
                                                QStringLiteral("Cerrar"), mainWindow);
  dialog->setObjectName(QStringLiteral("budgetDetailDialog"));
  components::Presenter().Open(dialog);
}

}  // namespace sorlen::ui
