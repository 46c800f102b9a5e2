// The financial summary over a seeded database: periods, metrics, charts and budgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <mutex>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/budget_bar.h"
#include "ui/components/dashboard_charts.h"
#include "ui/components/latin_date_entry.h"
#include "ui/desktop_fixture.h"
#include "ui/summary_range.h"

namespace sorlen::ui {
namespace {

using components::BudgetBar;
using components::ChartImage;
using testing::WaitUntil;

// The real report service, with the summary requests kept and failures on demand.
class RecordingReports : public ReportService {
 public:
  // What one summary request asked for. An empty account means all accounts.
  struct Request {
    base::Timestamp start;
    base::Timestamp end;
    std::optional<std::int64_t> account;
  };

  // Takes the place of the real service and passes calls on to it, so the figures in the tests
  // still come from the database.
  explicit RecordingReports(std::shared_ptr<ReportService> real) : real_(std::move(real)) {}

  // Returns a copy made under the lock: reports are requested from worker threads while the test
  // reads the list.
  std::vector<Request> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Atomic because the test sets them on its own thread and the workers read them.
  std::atomic<bool> fail_summary = false;
  std::atomic<bool> fail_budgets = false;

  base::Result<domain::FinancialSummary> GetFinancialSummary(const base::Context& ctx, base::Timestamp start,
                                                             base::Timestamp end,
                                                             std::optional<std::int64_t> account_id) override {
    {
      // The request is recorded before the failure switch is looked at, so failed requests are
      // counted too. The inner block ends the lock before the real query, so a slow report doesn't
      // block Requests().
      std::lock_guard lock(mutex_);
      requests_.push_back({start, end, account_id});
    }
    if (fail_summary) return base::Fail("failed to get financial summary totals: sin conexión");
    return real_->GetFinancialSummary(ctx, start, end, account_id);
  }
  base::Result<std::vector<domain::BudgetStatus>> GetBudgetOverview(const base::Context& ctx, base::Timestamp start,
                                                                   base::Timestamp end) override {
    if (fail_budgets) return base::Fail("failed to get budget execution: sin conexión");
    return real_->GetBudgetOverview(ctx, start, end);
  }
  // This and the file reports below are passed on unchanged, since the summary tests neither
  // record nor fail them.
  base::Result<domain::DailyReport> GenerateDailyReport(const base::Context& ctx, std::int64_t account_id) override {
    return real_->GenerateDailyReport(ctx, account_id);
  }
  base::Status GenerateDailyReportFile(const base::Context& ctx, const domain::DailyReport& report,
                                       const std::filesystem::path& path, const std::string& format,
                                       const domain::User& user) override {
    return real_->GenerateDailyReportFile(ctx, report, path, format, user);
  }
  base::Status GenerateReconciliationReportFile(const base::Context& ctx, const domain::Reconciliation& r,
                                                const std::filesystem::path& path, const domain::User& user) override {
    return real_->GenerateReconciliationReportFile(ctx, r, path, user);
  }
  base::Status GenerateReportFile(const base::Context& ctx, const std::string& format,
                                  const std::vector<domain::Transaction>& transactions,
                                  const std::filesystem::path& path, const domain::User& user) override {
    return real_->GenerateReportFile(ctx, format, transactions, path, user);
  }

 private:
  std::shared_ptr<ReportService> real_;
  // Mutable so that the const Requests() can lock it.
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
};

// Brings the database's number to the two decimals the view shows: "1664.5" becomes "1664.50".
std::string Money(const std::string& amount) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::stod(amount));
  return buffer;
}

class SummaryViewTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    // The real service is taken first and then replaced. This must happen before the login,
    // because logging in already generates a summary. The test keeps its own pointer to read the
    // requests and switch failures on.
    reports_ = std::make_shared<RecordingReports>(ui_.services.ReportService);
    ui_.services.ReportService = reports_;
    // Counts finished generations. The other helpers compare this count before and after an action
    // to know when the figures are new.
    counting_ = QObject::connect(&ui_, &UI::summaryGenerated, [this] { ++generated_; });
  }
  ~SummaryViewTest() override {
    // A generation that ends while the desktop closes must not count into a test already gone.
    QObject::disconnect(counting_);
    // Some tests switch the whole application to the light theme, so the dark one is restored even
    // when a test stops early.
    ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  }

  // A login that opens on the summary, after its generation: the navigation's first entry and
  // the opening of the window each load the accounts, and the newer answer generates.
  void Login(const char* user = "dueno", const char* role = "Admin") {
    LoginAs(user, role);
    ASSERT_TRUE(WaitUntil([&] { return generated_ >= 1; }));
    // Logging in starts more than one load, and a later one rebuilds the figures: they are
    // read once every load has been shown.
    int shown = 0;
    // Repeats until a pass brings no new generation and the thread pool is idle. If the count goes
    // from 1 to 2 while draining, another pass follows. The pool is checked as well, since showing
    // one answer can start further work.
    do {
      shown = generated_;
      ASSERT_TRUE(testing::DrainWorkers());
    } while (generated_ != shown || QThreadPool::globalInstance()->activeThreadCount() > 0);
  }

  // Presses "Actualizar Dashboard" and waits for the figures.
  void Update() {
    // Taken before the click, so a fast answer is not missed. The number of generations at login
    // varies, which is why the wait is for growth and not for a fixed count.
    const int before = generated_;
    ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("summaryUpdateButton"))->click();
    ASSERT_TRUE(WaitUntil([&] { return generated_ > before; }));
  }

  // Both helpers only set the selector; Update() then asks for the figures. A text that matches no
  // entry leaves the current choice as it was.
  void SelectRange(const QString& range) { ui_.summaryDateRangeSelect->setCurrentText(range); }
  void SelectAccount(const QString& account) { ui_.summaryAccountSelect->setCurrentText(account); }

  // All labels with this object name, since the view gives the same name to the repeated labels of
  // its budget list.
  QStringList Texts(const QString& object_name) const {
    QStringList texts;
    for (QLabel* label : ui_.mainWindow->findChildren<QLabel*>(object_name)) texts << label->text();
    return texts;
  }
  // Looks inside the charts area alone, so an equal text elsewhere in the window doesn't count.
  bool ShowsText(const QString& text) const {
    for (QLabel* label : ui_.summaryChartsContainer->findChildren<QLabel*>()) {
      if (label->text() == text) return true;
    }
    return false;
  }
  // Null when the area shows a text in place of the chart. Tests look the chart up again after
  // each update and don't keep the old pointer.
  ChartImage* Chart(const QString& name) const { return ui_.summaryChartsContainer->findChild<ChartImage*>(name); }
  static QColor Color(QLabel* label) { return label->palette().color(QPalette::WindowText); }

  // The budget goes into the SQL as written, so the default NULL means a category without a
  // budget.
  std::int64_t Category(const std::string& name, const std::string& type, const std::string& budget = "NULL") {
    return Id("INSERT INTO categories (name, type, monthly_budget, created_at, updated_at) VALUES ('" + name + "', '" +
              type + "', " + budget + ", now(), now()) RETURNING id");
  }

  // Today: Caja holds seven expense categories of 70 to 10 and a sale of 100; Banco a sale of
  // 1000 and the spending of two budgets. A big sale of yesterday stays out of "Hoy".
  void SeedToday() {
    // Sum() filters by this date, so it gives nothing useful unless SeedToday() has run.
    today_ = base::Date::Today().ToIso();
    caja_ = InsertAccount("Caja", "100");
    banco_ = InsertAccount("Banco", "0");
    const auto ventas = Category("Ventas", "Ingreso");
    // Gives each movement its own number, T-1 to T-11.
    int n = 0;
    auto add = [&](std::int64_t account, std::int64_t category, double amount) {
      InsertTransaction(account, category, "T-" + std::to_string(++n), today_, amount, "Movimiento");
    };
    const char* names[] = {"Alimentación", "Transporte", "Servicios básicos", "Mantenimiento de equipos",
                           "Papelería", "Limpieza", "Varios"};
    // The amounts are 70, 60, 50, 40, 30, 20 and 10, which add up to 280. They differ so that the
    // order by size is certain.
    for (int i = 0; i < 7; ++i) add(caja_, Category(names[i], "Egreso"), 70 - 10 * i);
    add(caja_, ventas, 100);
    add(banco_, ventas, 1000);
    // The two budgets: 1234.50 of 2000 is 61.7 %, and the next one, 150 of 100, is 150 %. With the
    // 280 above, today's expenses come to 1664.50.
    add(banco_, Category("Publicidad", "Egreso", "2000"), 1234.5);
    add(banco_, Category("Viajes", "Egreso", "100"), 150);
    // Large enough to be noticed: if yesterday slipped into "Hoy", the income would be 6100 and
    // not 1100.
    InsertTransaction(caja_, ventas, "T-AYER", base::Date::Today().AddDays(-1).ToIso(), 5000, "Venta de ayer");
  }

  // The database's own sum of a category type today, of one account or all.
  std::string Sum(const std::string& type, std::optional<std::int64_t> account = std::nullopt) {
    // Gives the tests a figure that doesn't pass through the report service. COALESCE turns the
    // NULL of an empty sum into 0, and the account filter is added only when one is given.
    return Money(Scalar("SELECT COALESCE(SUM(t.amount), 0) FROM transactions t JOIN categories c ON c.id = "
                        "t.category_id WHERE c.type = '" + type + "' AND t.transaction_date = '" + today_ + "'" +
                        (account ? " AND t.account_id = " + S(*account) : "")));
  }

  std::shared_ptr<RecordingReports> reports_;
  int generated_ = 0;
  // Kept so that the destructor can end the connection.
  QMetaObject::Connection counting_;
  std::string today_;
  std::int64_t caja_ = 0, banco_ = 0;
};

TEST_F(SummaryViewTest, EachRangeAsksForItsDaysAndTheCustomRangeNeedsBothDates) {
  Login();
  EXPECT_EQ(ui_.navList->currentItem()->text(), QStringLiteral("Resumen Financiero"));
  EXPECT_EQ(ui_.summaryDateRangeSelect->currentText(), QStringLiteral("Hoy"));
  auto* custom = ui_.mainWindow->findChild<QWidget*>(QStringLiteral("summaryCustomDates"));
  ASSERT_NE(custom, nullptr);
  EXPECT_TRUE(custom->isHidden());

  const base::Date today = base::Date::Today();
  for (const QString& range : kDateRangeOptions) {
    // The custom range has no days of its own, so RangeDays would be empty here; it is tested
    // separately below.
    if (range == QStringLiteral("Personalizado")) continue;
    SCOPED_TRACE(range.toStdString());
    SelectRange(range);
    EXPECT_TRUE(custom->isHidden());
    Update();
    const auto request = reports_->Requests().back();
    const auto days = RangeDays(range, today);
    EXPECT_EQ(base::LocalDate(request.start), days->first);
    EXPECT_EQ(base::LocalDate(request.end), days->last);
    EXPECT_FALSE(request.account.has_value());
  }

  SelectRange(QStringLiteral("Personalizado"));
  EXPECT_FALSE(custom->isHidden());
  // Opening the custom range fills in the first day of the current month and today, so an update
  // is possible without typing.
  EXPECT_EQ(ui_.summaryStartDateEntry->Entry()->text().toStdString(),
            base::Date::FromYmd(today.Year(), today.Month(), 1)->ToLatin());
  EXPECT_EQ(ui_.summaryEndDateEntry->Entry()->text().toStdString(), today.ToLatin());
  ui_.summaryStartDateEntry->SetText(QStringLiteral("05/03/2025"));
  ui_.summaryEndDateEntry->SetText(QStringLiteral("20/03/2025"));
  Update();
  // The entries are read as day/month/year: 05/03/2025 is 5 March and not 3 May.
  EXPECT_EQ(base::LocalDate(reports_->Requests().back().start), *base::Date::FromYmd(2025, 3, 5));
  EXPECT_EQ(base::LocalDate(reports_->Requests().back().end), *base::Date::FromYmd(2025, 3, 20));

  const std::size_t asked = reports_->Requests().size();
  // The end date is cleared first and the start date after it, so the second round has both empty.
  // The message is the same in each, and it is there as soon as the click returns.
  for (const char* cleared : {"summaryEndDate", "summaryStartDate"}) {
    presenter_->seen.clear();
    ui_.mainWindow->findChild<components::LatinDateEntry*>(QString::fromLatin1(cleared))->SetText(QString());
    ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("summaryUpdateButton"))->click();
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Por favor seleccione ambas fechas")});
  }
  // A request would come from a worker thread, so it gets some time to appear before the count is
  // compared.
  testing::Settle(100);
  EXPECT_EQ(reports_->Requests().size(), asked) << "nothing is fetched";
}

TEST_F(SummaryViewTest, MetricsChartsAndBudgetsFollowTheDatabase) {
  SeedToday();
  Login();
  QStringList options;
  for (int i = 0; i < ui_.summaryAccountSelect->count(); ++i) options << ui_.summaryAccountSelect->itemText(i);
  // All accounts come first and then the accounts by name, although Caja was created before Banco.
  EXPECT_EQ(options, (QStringList{"Todas las Cuentas", "Banco", "Caja"}));
  EXPECT_EQ(ui_.summaryAccountSelect->currentText(), QStringLiteral("Todas las Cuentas"));

  // Every account, today: 1100 in, 1664.50 out.
  ASSERT_EQ(Sum("Ingreso"), "1100.00");
  ASSERT_EQ(Sum("Egreso"), "1664.50");
  EXPECT_EQ(ui_.summaryTotalIncome->text(), QString::fromStdString("+ $" + Sum("Ingreso")));
  EXPECT_EQ(ui_.summaryTotalExpenses->text(), QString::fromStdString("- $" + Sum("Egreso")));
  // 1100.00 less 1664.50. The minus sign goes before the currency sign and the amount is shown
  // without its own sign.
  EXPECT_EQ(ui_.summaryNetProfitLoss->text(), QStringLiteral("- $564.50"));
  EXPECT_EQ(Color(ui_.summaryTotalIncome), QColor(0, 150, 0));
  EXPECT_EQ(Color(ui_.summaryTotalExpenses), QColor(200, 0, 0));
  EXPECT_EQ(Color(ui_.summaryNetProfitLoss), QColor(200, 0, 0));
  EXPECT_EQ(ui_.summaryTotalIncome->font().pixelSize(), 24);

  ChartImage* bar = Chart(QStringLiteral("bar_chart.png"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(QImage::fromData(bar->Png(), "PNG").size(), QSize(600, 400));
  ChartImage* pie = Chart(QStringLiteral("pie_chart.png"));
  ASSERT_NE(pie, nullptr);
  EXPECT_EQ(QImage::fromData(pie->Png(), "PNG").size(), QSize(850, 600));

  // 1234.50 of 2000 is 61.725 %, shown with one decimal, while the amounts are rounded to whole
  // units.
  const QStringList budgets = {"$150 / $100 (150.0%)", "$1235 / $2000 (61.7%)"};
  EXPECT_EQ(Texts(QStringLiteral("budgetFigures")), budgets) << "highest share first, spent 1234.50 shows 1235";
  const auto bars = ui_.summaryBudgetContainer->findChildren<BudgetBar*>();
  ASSERT_EQ(bars.size(), 2);
  EXPECT_TRUE(bars[0]->OverBudget());
  // A new widget has no final width until the layout has run, and comparing two zero widths would
  // prove nothing.
  ASSERT_TRUE(WaitUntil([&] { return bars[0]->width() > 0; })) << "the new bars are laid out";
  EXPECT_EQ(bars[0]->FillRect().width(), bars[0]->width()) << "150 % fills the whole bar";
  const QImage drawn = bars[0]->grab().toImage();
  // Taken eight pixels in from the right end at half height. The red there shows that the fill
  // reaches the far side and has the colour for an exceeded budget.
  EXPECT_EQ(drawn.pixelColor(drawn.width() - 8, drawn.height() / 2), QColor(0xDC, 0x26, 0x26));
  EXPECT_EQ(Texts(QStringLiteral("budgetAlert")), QStringList{QStringLiteral("🚨 ¡PRESUPUESTO EXCEDIDO!")});

  // One account: the metrics and charts change, the budgets cover every account still.
  SelectAccount(QStringLiteral("Caja"));
  Update();
  EXPECT_EQ(reports_->Requests().back().account, std::optional<std::int64_t>(caja_));
  EXPECT_EQ(ui_.summaryTotalIncome->text(), QString::fromStdString("+ $" + Sum("Ingreso", caja_)));
  EXPECT_EQ(ui_.summaryTotalExpenses->text(), QString::fromStdString("- $" + Sum("Egreso", caja_)));
  // Caja alone: 100 earned less 280 spent.
  EXPECT_EQ(ui_.summaryNetProfitLoss->text(), QStringLiteral("- $180.00"));
  pie = Chart(QStringLiteral("pie_chart.png"));
  ASSERT_NE(pie, nullptr);
  // The four largest expenses are named and the other three are joined: 30 + 20 + 10 = 60 of 280,
  // or 21.4 %. The fourth name is cut after 20 characters.
  EXPECT_EQ(pie->accessibleDescription(),
            QStringLiteral("Alimentación\nTransporte\nServicios básicos\nMantenimiento de equ...\nOtros (21.4%)"));
  bar = Chart(QStringLiteral("bar_chart.png"));
  ASSERT_NE(bar, nullptr);
  const QImage png = QImage::fromData(bar->Png(), "PNG");
  // Counts the pixels with exactly the colour of each bar; blended edge pixels match neither. Both
  // bars share one scale, so the larger amount covers more pixels.
  int green = 0, red = 0;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      green += png.pixelColor(x, y) == QColor(0x22, 0xC5, 0x5E);
      red += png.pixelColor(x, y) == QColor(0xEF, 0x44, 0x44);
    }
  }
  EXPECT_GT(red, green) << "280 spent against 100 earned";
  EXPECT_GT(green, 0);
  EXPECT_EQ(Texts(QStringLiteral("budgetFigures")), budgets);

  // The detail of the expenses, largest first, with each share of the total.
  ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("expenseDetailButton"))->click();
  auto* detail = presenter_->OpenDialog(QStringLiteral("expenseDetailDialog"));
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->windowTitle(), QStringLiteral("Detalle de Gastos"));
  QStringList lines;
  for (QLabel* label : detail->findChildren<QLabel*>()) lines << label->text();
  // Shares are of the selected account's 280: 70 is 25.0 % and 10 is 3.6 %. Unlike the chart, the
  // detail gives every category with its full name.
  EXPECT_EQ(lines, (QStringList{"Alimentación: $70.00 (25.0%)", "Transporte: $60.00 (21.4%)",
                                "Servicios básicos: $50.00 (17.9%)", "Mantenimiento de equipos: $40.00 (14.3%)",
                                "Papelería: $30.00 (10.7%)", "Limpieza: $20.00 (7.1%)", "Varios: $10.00 (3.6%)"}));

  // Opening the view again reloads the accounts and goes back to every account.
  ui_.navList->setCurrentRow(1);
  // Read after leaving the view, so the growth waited for comes from going back to it. The earlier
  // choice of Caja is lost on the way.
  const int before = generated_;
  ui_.navList->setCurrentRow(0);
  ASSERT_TRUE(WaitUntil([&] { return generated_ > before; }));
  EXPECT_EQ(ui_.summaryAccountSelect->currentText(), QStringLiteral("Todas las Cuentas"));
}

TEST_F(SummaryViewTest, SevenBudgetsShowFiveAndTheDetailShowsAll) {
  SeedToday();
  // Gives a budget to five of the seven seeded expenses, all but Varios and Limpieza; with
  // Publicidad and Viajes that makes seven. The name filters keep out other expense categories
  // that would raise the count. It runs before the login so the first generation already sees the
  // budgets.
  Run("UPDATE categories SET monthly_budget = 500 WHERE type = 'Egreso' AND monthly_budget IS NULL AND name NOT LIKE "
      "'%Anular%' AND name NOT LIKE '%Ajuste%' AND name <> 'Varios' AND name <> 'Limpieza'");
  Login();
  EXPECT_EQ(ui_.summaryBudgetContainer->findChildren<BudgetBar*>().size(), 5);
  auto* more = ui_.summaryBudgetContainer->findChild<QPushButton*>(QStringLiteral("budgetSeeMore"));
  ASSERT_NE(more, nullptr);
  more->click();
  auto* all = presenter_->OpenDialog(QStringLiteral("budgetDetailDialog"));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->windowTitle(), QStringLiteral("Detalle Completo de Presupuestos"));
  EXPECT_EQ(all->findChildren<BudgetBar*>().size(), 7);
  // The detail already shows everything, so it doesn't offer the button again.
  EXPECT_EQ(all->findChild<QPushButton*>(QStringLiteral("budgetSeeMore")), nullptr);
}

TEST_F(SummaryViewTest, NoDataShowsZerosAndTexts) {
  Login("jefa", "Supervisor");
  EXPECT_EQ(ui_.summaryTotalIncome->text(), QStringLiteral("+ $0.00"));
  EXPECT_EQ(ui_.summaryTotalExpenses->text(), QStringLiteral("- $0.00"));
  // An exact zero has no plus or minus and is grey, a third case besides profit and loss.
  EXPECT_EQ(ui_.summaryNetProfitLoss->text(), QStringLiteral("$ 0.00"));
  EXPECT_EQ(Color(ui_.summaryTotalIncome), QColor(0, 150, 0));
  EXPECT_EQ(Color(ui_.summaryTotalExpenses), QColor(200, 0, 0));
  EXPECT_EQ(Color(ui_.summaryNetProfitLoss), QColor(128, 128, 128));
  EXPECT_TRUE(ShowsText(QStringLiteral("Sin datos financieros")));
  EXPECT_TRUE(ShowsText(QStringLiteral("Sin datos de gastos")));
  EXPECT_EQ(Chart(QStringLiteral("bar_chart.png")), nullptr);
  EXPECT_EQ(ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("expenseDetailButton")), nullptr);
  QStringList budget_texts;
  for (QLabel* label : ui_.summaryBudgetContainer->findChildren<QLabel*>()) budget_texts << label->text();
  // The list is compared as a whole, so the text must be the only label in the budget area.
  EXPECT_EQ(budget_texts, QStringList{QStringLiteral("No hay presupuestos definidos para este periodo.")});
  ASSERT_TRUE(testing::WindowExposed(ui_.mainWindow));
  EXPECT_TRUE(testing::SaveScreen(ui_.mainWindow, QStringLiteral("summary_no_data")));
}

TEST_F(SummaryViewTest, FailuresKeepTheFiguresOrDropOnlyTheBudgets) {
  SeedToday();
  Login();
  const QString income = ui_.summaryTotalIncome->text();
  // A QPointer turns null when its widget is destroyed, so it can tell later whether the chart was
  // kept or rebuilt.
  QPointer<ChartImage> bar = Chart(QStringLiteral("bar_chart.png"));

  reports_->fail_summary = true;
  // Clicked directly and followed by a wait for the error. Update() waits for a finished
  // generation, which is not what a failed summary is expected to give.
  ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("summaryUpdateButton"))->click();
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  // The service's text with its first letter raised, so the person sees the actual cause.
  EXPECT_EQ(presenter_->Errors().front(), QStringLiteral("Failed to get financial summary totals: sin conexión"));
  EXPECT_EQ(ui_.summaryTotalIncome->text(), income);
  EXPECT_FALSE(bar.isNull()) << "the charts stay as they were";

  reports_->fail_summary = false;
  reports_->fail_budgets = true;
  // Failed budgets don't stop the generation, so Update() can be used. The budget area then reads
  // as if none were defined, and the metrics are still shown.
  Update();
  QStringList budget_texts;
  for (QLabel* label : ui_.summaryBudgetContainer->findChildren<QLabel*>()) budget_texts << label->text();
  EXPECT_EQ(budget_texts, QStringList{QStringLiteral("No hay presupuestos definidos para este periodo.")});
  EXPECT_EQ(ui_.summaryTotalIncome->text(), income);
}

TEST_F(SummaryViewTest, ScreensWithDataInBothThemes) {
  SeedToday();
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    const int before = generated_;
    // The first round logs in. The second is already logged in, so it leaves the view and comes
    // back to have it built again with the new theme.
    if (before == 0) {
      Login();
    } else {
      ui_.navList->setCurrentRow(1);
      ui_.navList->setCurrentRow(0);
      ASSERT_TRUE(WaitUntil([&] { return generated_ > before; }));
    }
    // Needed in both rounds, because entering the view goes back to all accounts.
    SelectAccount(QStringLiteral("Caja"));
    Update();
    ASSERT_TRUE(testing::WindowExposed(ui_.mainWindow));
    testing::Settle(50);
    const QString theme = variant == kLightVariant ? QStringLiteral("light") : QStringLiteral("dark");
    EXPECT_TRUE(testing::SaveScreen(ui_.mainWindow, QStringLiteral("summary_") + theme));
    auto* scroll = ui_.mainWindow->findChild<QScrollArea*>(QStringLiteral("summaryView"));
    ASSERT_NE(scroll, nullptr);
    // The widget inside the scroll area is saved too, which gives the full content and not just
    // the part visible in the window.
    EXPECT_TRUE(testing::SaveScreen(scroll->widget(), QStringLiteral("summary_full_") + theme));
  }
}

}  // namespace
}  // namespace sorlen::ui
