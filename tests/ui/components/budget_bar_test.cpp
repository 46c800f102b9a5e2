/*
 * Builds the budget chart from handmade statuses and checks its texts, the width and colours of
 * its bars, and the limit on its rows. The bars and labels are found inside the widget that
 * NewBudgetStatusChart returns; the test owns that widget, so pointers to its children end with
 * it. No window is shown, so a bar is resized by hand before it is measured or painted.
 */
#include "ui/components/budget_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

namespace sorlen::ui::components {
namespace {

// The percentage is passed in and not computed, so a test can pair it with amounts that do not
// match. The amounts must be valid decimals, as the parse results are dereferenced unchecked.
// Spending the budget exactly is not over it, and 150 of 100 leaves -50.
domain::BudgetStatus Status(const char* name, const char* budget, const char* spent, double percentage) {
  const base::Decimal b = *base::Decimal::Parse(budget);
  const base::Decimal s = *base::Decimal::Parse(spent);
  return {.CategoryName = name,
          .BudgetAmount = b,
          .SpentAmount = s,
          .PercentageUsed = percentage,
          .Remaining = b - s,
          .IsOverBudget = s > b};
}

// Collects the text of every label with that object name, so a comparison with a list also checks
// how many there are.
QStringList Texts(QWidget* root, const QString& name) {
  QStringList texts;
  for (QLabel* label : root->findChildren<QLabel*>(name)) texts << label->text();
  return texts;
}

TEST(BudgetBarTest, FiguresAreWholeUnitsAndThePercentageHasOneDecimal) {
  struct Case {
    domain::BudgetStatus status;
    const char* figures;
  };
  // Halves round up: 1234.50 gives 1235 and 0.50 gives 1, where rounding to even would give 1234
  // and 0. Below the half it rounds down: 80.49 gives 80 and 0.25 gives 0.
  const Case kCases[] = {
      {Status("Publicidad", "2000", "1234.50", 61.725), "$1235 / $2000 (61.7%)"},
      {Status("Viajes", "100", "150", 150), "$150 / $100 (150.0%)"},
      {Status("Papelería", "80.49", "0.50", 0.621), "$1 / $80 (0.6%)"},
      {Status("Limpieza", "300", "0", 0), "$0 / $300 (0.0%)"},
      {Status("Agua", "10", "0.25", 2.45), "$0 / $10 (2.5%)"},
  };
  for (const Case& c : kCases) EXPECT_EQ(BudgetFigures(c.status), QString::fromUtf8(c.figures));
}

TEST(BudgetBarTest, TheFillCoversTheSpentShareAndStopsAtTheFullBar) {
  struct Case {
    double percentage;
    double fill_width;
    bool over;
  };
  // On a bar 200 wide, 25 % fills 50 and 100 % fills 200; 150 % would be 300 and is cut to 200.
  for (const Case& c : {Case{0, 0, false}, Case{25, 50, false}, Case{100, 200, false}, Case{150, 200, true}}) {
    SCOPED_TRACE(c.percentage);
    // The amounts stay at 1 of 100 throughout, so the width can only come from the percentage.
    std::unique_ptr<QWidget> chart(NewBudgetStatusChart({Status("X", "100", "1", c.percentage)}, {}));
    auto* bar = chart->findChild<BudgetBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimumSizeHint(), QSize(100, 12));
    bar->resize(200, 12);
    EXPECT_EQ(bar->FillRect(), QRectF(0, 0, c.fill_width, 12));
  }
}

TEST(BudgetBarTest, OverBudgetIsDrawnRedWithTheAlert) {
  std::unique_ptr<QWidget> chart(
      NewBudgetStatusChart({Status("Viajes", "100", "150", 150), Status("Agua", "100", "0", 0)}, {}));
  const auto bars = chart->findChildren<BudgetBar*>();
  ASSERT_EQ(bars.size(), 2);
  bars[0]->resize(200, 12);
  bars[1]->resize(200, 12);
  const QImage over = bars[0]->grab().toImage();
  const QImage empty = bars[1]->grab().toImage();
  // Three points along the middle row of pixels: near both ends and at the centre. The 150 % bar
  // must be red at all of them and the 0 % bar must show no fill even at the left.
  for (int x : {10, 100, 190}) {
    EXPECT_EQ(over.pixelColor(x, 6), QColor(0xDC, 0x26, 0x26)) << x;
    EXPECT_EQ(empty.pixelColor(x, 6), QColor(0x26, 0x26, 0x26)) << "only the track at 0 %";
  }
  // Two rows but a list of one text: the row within its budget has no alert.
  EXPECT_EQ(Texts(chart.get(), QStringLiteral("budgetAlert")), QStringList{QStringLiteral("🚨 ¡PRESUPUESTO EXCEDIDO!")});
  auto* alert = chart->findChild<QLabel*>(QStringLiteral("budgetAlert"));
  EXPECT_EQ(alert->palette().color(QPalette::WindowText), QColor(0xEF, 0x44, 0x44));
  EXPECT_EQ(alert->font().pixelSize(), 18);
  EXPECT_TRUE(alert->font().bold());
}

TEST(BudgetBarTest, WithinBudgetIsGreen) {
  std::unique_ptr<QWidget> chart(NewBudgetStatusChart({Status("Agua", "100", "50", 50)}, {}));
  auto* bar = chart->findChild<BudgetBar*>();
  bar->resize(200, 12);
  const QImage image = bar->grab().toImage();
  // At 50 % the fill ends at x = 100, so 50 lies inside it and 150 on the bare track.
  EXPECT_EQ(image.pixelColor(50, 6), QColor(0x22, 0xC5, 0x5E));
  EXPECT_EQ(image.pixelColor(150, 6), QColor(0x26, 0x26, 0x26));
  EXPECT_TRUE(Texts(chart.get(), QStringLiteral("budgetAlert")).isEmpty());
}

TEST(BudgetBarTest, FiveRowsAndSeeMoreOnlyWithAnAction) {
  std::vector<domain::BudgetStatus> six;
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) six.push_back(Status(name, "100", "10", 10));
  int asked = 0;
  struct Case {
    std::size_t rows;
    bool action;
    int shown;
    bool button;
  };
  // Rows are held back only when there are more than five and an action can show the rest. Six
  // without an action are all shown, since nothing else would reveal the sixth.
  for (const Case& c : {Case{6, true, 5, true}, Case{6, false, 6, false}, Case{5, true, 5, false}}) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, action " << c.action);
    const std::vector<domain::BudgetStatus> rows(six.begin(), six.begin() + static_cast<long>(c.rows));
    std::unique_ptr<QWidget> chart(NewBudgetStatusChart(rows, c.action ? std::function<void()>([&] { ++asked; }) : nullptr));
    EXPECT_EQ(chart->findChildren<BudgetBar*>().size(), c.shown);
    auto* more = chart->findChild<QPushButton*>(QStringLiteral("budgetSeeMore"));
    ASSERT_EQ(more != nullptr, c.button);
    if (more != nullptr) {
      EXPECT_EQ(more->text(), QStringLiteral("Ver Más..."));
      more->click();
    }
  }
  // Only the first case has a button to click, so the shared counter ends at 1.
  EXPECT_EQ(asked, 1);

  std::unique_ptr<QWidget> none(NewBudgetStatusChart({}, [] {}));
  // With no rows the returned widget is itself the label, so it is cast and not searched for among
  // children.
  auto* label = qobject_cast<QLabel*>(none.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("No hay presupuestos definidos para este periodo."));
}

}  // namespace
}  // namespace sorlen::ui::components
