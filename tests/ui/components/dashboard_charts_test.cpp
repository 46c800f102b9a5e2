/*
 * Checks how income, expense and category amounts become chart widgets. Some tests call
 * CategoryPieSlices and compare its legend, values and slice labels as plain data; others render a
 * whole widget, decode its PNG and count pixels of an exact colour, or build a chart directly and
 * inspect its Qt series. A render call gives either a ChartImage or a QLabel with a text, so the
 * tests cast the widget before they use it. CategoryPieSlices sorts the list it is given, so the
 * amounts passed to it are non-const locals or copies.
 */
#include "ui/components/dashboard_charts.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <memory>
#include <string>
#include <vector>

#include "ui/components/chart_renderer.h"

namespace sorlen::ui::components {
namespace {

// The parse result is dereferenced without a check, so the text must be a valid decimal.
base::Decimal D(const char* text) { return *base::Decimal::Parse(text); }

std::vector<domain::CategoryAmount> Amounts(std::initializer_list<std::pair<const char*, const char*>> rows) {
  std::vector<domain::CategoryAmount> list;
  for (const auto& [name, amount] : rows) list.push_back({name, D(amount)});
  return list;
}

// How many pixels of the image have exactly that colour.
int Count(const QImage& image, QColor color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    // rgb() leaves the alpha out, so only red, green and blue are compared. The match is exact: a
    // pixel blended at an antialiased edge does not count.
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).rgb() == color.rgb();
  }
  return count;
}

bool Holds(const QImage& image, QColor color) { return Count(image, color) > 0; }

// A legend marker is a small square; a bar is far larger.
constexpr int kMarkerPixels = 200;

// A null widget or one of another class gives the marker text, so a failed comparison shows what
// was wrong instead of crashing.
QString LabelText(QWidget* widget) {
  auto* label = qobject_cast<QLabel*>(widget);
  return label != nullptr ? label->text() : QStringLiteral("<not a label>");
}

// The four largest amounts keep their names and the others are summed. In the first case 30 + 20 +
// 10 = 60 of a total of 280, which is 21.43% and reads "Otros (21.4%)". In the rounding case 49 of
// 400 is exactly 12.25%, which must become 12.3 and not 12.2.
TEST(CategoryPieSlicesTest, FourNamedSlicesThenTheRestAsOtros) {
  struct Case {
    const char* name;
    std::vector<domain::CategoryAmount> amounts;
    QStringList legend;
    std::vector<double> values;
  };
  const Case kCases[] = {
      {"seven categories",
       Amounts({{"G", "10"}, {"A", "70"}, {"C", "50"}, {"B", "60"}, {"E", "30"}, {"D", "40"}, {"F", "20"}}),
       {"A", "B", "C", "D", "Otros (21.4%)"},
       {70, 60, 50, 40, 60}},
      {"exactly four", Amounts({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}), {"D", "C", "B", "A"}, {4, 3, 2, 1}},
      {"a rest of zero draws no slice", Amounts({{"A", "5"}, {"B", "4"}, {"C", "3"}, {"D", "2"}, {"E", "0"}}),
       {"A", "B", "C", "D"},
       {5, 4, 3, 2}},
      {"the share is rounded half away from zero",
       Amounts({{"A", "100"}, {"B", "100"}, {"C", "100"}, {"D", "51"}, {"E", "49"}}),
       {"A", "B", "C", "D", "Otros (12.3%)"},
       {100, 100, 100, 51, 49}},
      {"long names are cut at 20 characters, accents count once",
       Amounts({{"Mantenimiento de equipos", "3"}, {"Útiles de oficina ñoño", "2"}, {"Exactamente veinte c", "1"}}),
       {"Mantenimiento de equ...", "Útiles de oficina ño...", "Exactamente veinte c"},
       {3, 2, 1}},
  };
  // Each case is copied because the call reorders its list, and the table itself is const.
  for (Case c : kCases) {
    SCOPED_TRACE(c.name);
    const PieSlices slices = CategoryPieSlices(c.amounts);
    EXPECT_EQ(slices.legend, c.legend);
    EXPECT_EQ(slices.values, c.values);
    // The loop below indexes sliceLabels by the legend's positions, so a different size has to
    // stop the test here.
    ASSERT_EQ(slices.sliceLabels.size(), c.legend.size());
    // A slice label is the legend text, a line break and then the share.
    for (qsizetype i = 0; i < c.legend.size(); ++i) EXPECT_TRUE(slices.sliceLabels[i].startsWith(c.legend[i] + "\n"));
    for (std::size_t i = 1; i < c.amounts.size(); ++i) {
      EXPECT_GE(c.amounts[i - 1].Amount, c.amounts[i].Amount) << "the caller's list is sorted, largest first";
    }
  }
}

// The shares are 60 and 40 of 100. If the -15 were counted, the total would be 85 and "Arriendo"
// would read 70.59%.
TEST(CategoryPieSlicesTest, NegativeAmountsAreLeftOutAndTheSharesAreOfTheRest) {
  auto amounts = Amounts({{"Arriendo", "60"}, {"Publicidad", "-15"}, {"Luz", "40"}});
  const PieSlices slices = CategoryPieSlices(amounts);
  EXPECT_EQ(slices.legend, (QStringList{"Arriendo", "Luz"}));
  EXPECT_EQ(slices.values, (std::vector<double>{60, 40}));
  EXPECT_EQ(slices.sliceLabels, (QStringList{"Arriendo\n60%", "Luz\n40%"}));
  // The negative entry is left out of the slices but not removed from the list, where sorting puts
  // it last.
  EXPECT_EQ(amounts.back().CategoryName, "Publicidad") << "the caller's list is still sorted, largest first";

  // Without G the total is 100 and the rest is 6 + 4 = 10, hence 10.0%. With G the rest would be
  // -20. C and D tie at 10 and are expected in the order they were given.
  auto many = Amounts({{"A", "50"}, {"B", "20"}, {"C", "10"}, {"D", "10"}, {"E", "6"}, {"F", "4"}, {"G", "-30"}});
  EXPECT_EQ(CategoryPieSlices(many).legend, (QStringList{"A", "B", "C", "D", "Otros (10.0%)"}))
      << "the rest holds no negative amount";
}

TEST(DashboardChartsTest, ThePieShowsTheFiguresItCanWhenAnAmountIsNegative) {
  auto mixed = Amounts({{"Arriendo", "60"}, {"Publicidad", "-15"}});
  // The widget is created without a parent, so the test owns it and has to delete it.
  std::unique_ptr<QWidget> chart(RenderCategoryPieChart(mixed));
  ASSERT_NE(qobject_cast<ChartImage*>(chart.get()), nullptr) << LabelText(chart.get()).toStdString();
  // The accessible description is the legend, one name per line, so it tells which categories were
  // drawn without looking at pixels.
  EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("Arriendo"));

  // With no amount left after the negative one is dropped, the result is the same text as for an
  // empty list.
  auto negative = Amounts({{"Publicidad", "-15"}});
  std::unique_ptr<QWidget> none(RenderCategoryPieChart(negative));
  EXPECT_EQ(LabelText(none.get()), QStringLiteral("Sin datos de gastos"));
}

// The total is 280: 70 gives 25%, written without trailing zeros, and 60 gives 21.43%. The last
// label holds two roundings of the same share, one decimal in its name and two below it.
TEST(CategoryPieSlicesTest, SliceLabelsShowTheShareWithAtMostTwoDecimals) {
  auto amounts = Amounts({{"A", "70"}, {"B", "60"}, {"C", "50"}, {"D", "40"}, {"E", "30"}, {"F", "20"}, {"G", "10"}});
  EXPECT_EQ(CategoryPieSlices(amounts).sliceLabels,
            (QStringList{"A\n25%", "B\n21.43%", "C\n17.86%", "D\n14.29%", "Otros (21.4%)\n21.43%"}));
}

TEST(DashboardChartsTest, EmptyDataGivesTextsInsteadOfCharts) {
  // A default Decimal and a parsed "0.00" both have to count as zero, whatever their scale.
  std::unique_ptr<QWidget> bar(RenderIncomeExpenseChart(base::Decimal(), D("0.00")));
  EXPECT_EQ(LabelText(bar.get()), QStringLiteral("Sin datos financieros"));
  std::vector<domain::CategoryAmount> none;
  std::unique_ptr<QWidget> pie(RenderCategoryPieChart(none));
  EXPECT_EQ(LabelText(pie.get()), QStringLiteral("Sin datos de gastos"));
}

TEST(DashboardChartsTest, BarChartIsAPngOfItsSizeInTheTwoColours) {
  struct Case {
    const char* income;
    const char* expenses;
    bool green;
  };
  // The second case has no income, so green may appear only in the legend marker, which stays
  // under kMarkerPixels, while the red bar still has to exceed it.
  for (const Case& c : {Case{"1200", "800", true}, Case{"0", "10", false}}) {
    SCOPED_TRACE(c.income);
    std::unique_ptr<QWidget> widget(RenderIncomeExpenseChart(D(c.income), D(c.expenses)));
    auto* chart = qobject_cast<ChartImage*>(widget.get());
    ASSERT_NE(chart, nullptr) << LabelText(widget.get()).toStdString();
    EXPECT_EQ(chart->ResourceName(), QStringLiteral("bar_chart.png"));
    EXPECT_EQ(chart->minimumSize(), QSize(450, 400));
    // The checks run on the decoded bytes, so they cover the PNG encoding as well as the drawing.
    // The image is 600 wide although the widget may shrink to 450.
    const QImage png = QImage::fromData(chart->Png(), "PNG");
    EXPECT_EQ(png.size(), QSize(600, 400));
    EXPECT_EQ(png.pixelColor(2, 2), QColor(Qt::white)) << "the light theme's background";
    EXPECT_EQ(Count(png, QColor(0x22, 0xC5, 0x5E)) > kMarkerPixels, c.green) << "an income of zero draws no bar";
    EXPECT_GT(Count(png, QColor(0xEF, 0x44, 0x44)), kMarkerPixels);
    // This holds in both cases: with an income of zero the green comes from the legend marker
    // alone.
    EXPECT_TRUE(Holds(png, QColor(0x22, 0xC5, 0x5E))) << "the legend names both";
    EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("Ingresos\nEgresos"));
  }
}

TEST(DashboardChartsTest, PieChartIsAPngOfItsSizeWithTheSliceColours) {
  // Seven categories give four named slices and the rest, so exactly five colours are used.
  auto amounts = Amounts({{"A", "70"}, {"B", "60"}, {"C", "50"}, {"D", "40"}, {"E", "30"}, {"F", "20"}, {"G", "10"}});
  std::unique_ptr<QWidget> widget(RenderCategoryPieChart(amounts));
  auto* chart = qobject_cast<ChartImage*>(widget.get());
  ASSERT_NE(chart, nullptr) << LabelText(widget.get()).toStdString();
  EXPECT_EQ(chart->ResourceName(), QStringLiteral("pie_chart.png"));
  EXPECT_EQ(chart->minimumSize(), QSize(500, 400));
  const QImage png = QImage::fromData(chart->Png(), "PNG");
  EXPECT_EQ(png.size(), QSize(850, 600));
  for (QColor color : {QColor(0x36, 0xA2, 0xEB), QColor(0xFF, 0x63, 0x84), QColor(0xFF, 0xCE, 0x56),
                       QColor(0x4B, 0xC0, 0xC0), QColor(0x99, 0x66, 0xFF)}) {
    EXPECT_TRUE(Holds(png, color)) << color.name().toStdString();
  }
  EXPECT_FALSE(Holds(png, QColor(0xC9, 0xCB, 0xCF))) << "five slices never reach the sixth colour";
  EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("A\nB\nC\nD\nOtros (21.4%)"));
}

TEST(DashboardChartsTest, AChartThatCannotBeDrawnSaysWhy) {
  // Zeros are not treated like an empty list or negative amounts: they reach the drawing step,
  // which fails on their sum, and the widget shows that error.
  auto zeros = Amounts({{"A", "0"}, {"B", "0"}});
  std::unique_ptr<QWidget> pie(RenderCategoryPieChart(zeros));
  EXPECT_EQ(LabelText(pie.get()), QStringLiteral("Error: pie values sum to zero"));

  const ChartFrame frame{QSize(600, 400), {}};
  // One series stands against two legend names, so the counts disagree and no chart is built.
  EXPECT_FALSE(BuildBarChart({.frame = frame, .series = {{1}}, .legend = {"a", "b"}, .categories = {"x"},
                              .colors = {Qt::red}}));
  // Here the counts all agree, so it is the values 1 and -1 that make the build fail.
  EXPECT_FALSE(BuildPieChart({.frame = frame, .values = {1, -1}, .legend = {"a", "b"}, .sliceLabels = {"a", "b"},
                              .colors = {Qt::red, Qt::blue}}));
  auto chart = BuildPieChart(
      {.frame = frame, .values = {1}, .legend = {"a"}, .sliceLabels = {"a"}, .colors = {Qt::red}});
  ASSERT_TRUE(chart);
  // The chart is moved into the call and must not be used afterwards.
  EXPECT_FALSE(EncodePng(std::move(*chart), {QSize(0, 0), {}})) << "no image of no pixels";
}

TEST(DashboardChartsTest, OnlySlicesOfAtLeastEightPercentCarryALabel) {
  // Thin neighbours' labels would lie on top of each other; the legend names them all.
  struct Case {
    std::vector<double> values;
    std::vector<bool> labelled;
  };
  // The share decides, not the value: 8 of 100 is just enough, 7.5 is not, and a single value of 1
  // is 100% of its pie.
  const Case cases[] = {
      {{50, 30, 12, 5, 3}, {true, true, true, false, false}},
      {{92, 8}, {true, true}},
      {{92.5, 7.5}, {true, false}},
      {{1}, {true}},
  };
  for (const Case& c : cases) {
    QStringList names;
    for (std::size_t i = 0; i < c.values.size(); ++i) names << QStringLiteral("S%1").arg(i);
    auto chart = BuildPieChart({.frame = {QSize(600, 400), {}},
                                .values = c.values,
                                .legend = names,
                                .sliceLabels = names,
                                .colors = std::vector<QColor>(c.values.size(), Qt::red)});
    ASSERT_TRUE(chart);
    // value(0) gives null when the chart has no series, so the assertion below catches that too.
    auto* pie = qobject_cast<QPieSeries*>((*chart)->series().value(0));
    ASSERT_NE(pie, nullptr);
    std::vector<bool> labelled;
    for (const QPieSlice* slice : pie->slices()) labelled.push_back(slice->isLabelVisible());
    EXPECT_EQ(labelled, c.labelled) << c.values.size() << " slices, first " << c.values.front();
    // The legend keeps a marker for every slice, including those whose label is hidden.
    EXPECT_EQ((*chart)->legend()->markers(pie).size(), static_cast<qsizetype>(c.values.size()));
  }
}

TEST(DashboardChartsTest, ImageIsShownScaledWithItsAspectKept) {
  std::unique_ptr<QWidget> widget(RenderIncomeExpenseChart(D("5"), D("3")));
  auto* chart = qobject_cast<ChartImage*>(widget.get());
  ASSERT_NE(chart, nullptr);
  chart->resize(900, 400);
  const QImage shown = chart->grab().toImage();
  // 600 x 400 fits 900 x 400 as 600 x 400 centred: the side bands stay unpainted.
  EXPECT_NE(shown.pixelColor(100, 200), QColor(Qt::white));
  // The bands are (900 - 600) / 2 = 150 pixels wide, so x = 100 lies in the left band and x = 160
  // inside the image.
  EXPECT_EQ(shown.pixelColor(160, 200), QColor(Qt::white));
  // In 600 x 800 it is drawn at the top.
  chart->resize(600, 800);
  const QImage tall = chart->grab().toImage();
  // The width already fits, so the image keeps its 400 pixels of height: y = 5 is inside it and y
  // = 600 is below it.
  EXPECT_EQ(tall.pixelColor(300, 5), QColor(Qt::white));
  EXPECT_NE(tall.pixelColor(300, 600), QColor(Qt::white));
}

}  // namespace
}  // namespace sorlen::ui::components
