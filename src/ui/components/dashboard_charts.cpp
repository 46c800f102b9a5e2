/*
 * Turns decimal amounts into chart specifications, has them rendered to PNG and wraps the bytes in
 * a widget that scales the picture. Both Render functions check for empty data first and then
 * share ChartOrError, which builds, encodes and wraps, or returns a label with the cause. The pie
 * takes one more step before that: CategoryPieSlices sorts the amounts, drops negative ones and
 * merges the small ones. Shares are computed in decimals, and values become doubles only for
 * drawing.
 */
#include "ui/components/dashboard_charts.h"

#include <QChart>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "ui/components/chart_renderer.h"
#include "ui/components/error_text.h"

namespace sorlen::ui::components {

namespace {

// Slices from the fifth on are merged into one, so a pie has at most five slices.
constexpr int kSlicesNamed = 4;
constexpr int kLabelLength = 20;  // code points
constexpr int kShareDigits = 16;

const QColor kIncomeColor(0x22, 0xC5, 0x5E);
const QColor kExpenseColor(0xEF, 0x44, 0x44);
// Needs at least one colour more than kSlicesNamed, for the merged slice: BuildPieChart refuses a
// pie with fewer colours than values.
const std::vector<QColor> kSliceColors = {QColor(0x36, 0xA2, 0xEB), QColor(0xFF, 0x63, 0x84), QColor(0xFF, 0xCE, 0x56),
                                          QColor(0x4B, 0xC0, 0xC0), QColor(0x99, 0x66, 0xFF), QColor(0xC9, 0xCB, 0xCF)};

const ChartFrame kBarFrame{QSize(600, 400), QMargins(50, 20, 20, 50)};
const ChartFrame kPieFrame{QSize(850, 600), QMargins(30, 20, 30, 20)};

QLabel* CentredLabel(const QString& text) {
  auto* label = new QLabel(text);
label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QString ShortName(const std::string& name) {
  // Counting and cutting by code point keeps a character outside the basic plane whole, where
  // cutting the QString could split its surrogate pair. A name of 25 code points becomes its first
  // 20 and three dots.
  const QList<uint> points = QString::fromStdString(name).toUcs4();
  if (points.size() <= kLabelLength) return QString::fromStdString(name);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), kLabelLength) +
         QStringLiteral("...");
}

QString SliceLabel(const QString& legend, const base::Decimal& amount, const base::Decimal& total) {
  // The two-argument arg fills both places in one pass, so a category name that itself contains
  // "%2" is not replaced by the share.
  return QStringLiteral("%1\n%2%").arg(legend, QString::fromStdString(SharePercent(amount, total).Round(2).ToString()));
}

// Draws the chart, or says why it could not.
template <typename Spec, typename Build>
QWidget* ChartOrError(const Spec& spec, Build build, const QString& resource_name, QSize minimum,
                      const QStringList& legend) {
  auto chart = build(spec);
  if (!chart) return new QLabel(QStringLiteral("Error: ") + CauseText(chart.error()));
  auto png = EncodePng(std::move(*chart), spec.frame);
  if (!png) return new QLabel(QStringLiteral("Error renderizando: ") + CauseText(png.error()));
  auto* image = new ChartImage(resource_name, *std::move(png), minimum);
  image->setAccessibleDescription(legend.join(QLatin1Char('\n')));
  return image;
}

}  // namespace

base::Decimal SharePercent(const base::Decimal& part, const base::Decimal& whole) {
  // A division that fails counts as zero instead of reaching the caller. For 1 of 3 the quotient
  // is 0.3333333333333333, which gives 33.33333333333333; callers round it for display.
  return part.Div(whole, kShareDigits).value_or(base::Decimal()) * base::Decimal::FromInt(100);
}

// image_ is decoded from png_, the member, because the parameter has been moved from by then. This
// relies on png_ being declared before image_.
ChartImage::ChartImage(const QString& resource_name, QByteArray png, QSize minimum, QWidget* parent)
    : QWidget(parent), name_(resource_name), png_(std::move(png)), image_(QImage::fromData(png_, "PNG")) {
  setObjectName(resource_name);
  setMinimumSize(minimum);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ChartImage::sizeHint() const { return minimumSize(); }

void ChartImage::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  // A 600 x 400 image in a 450 x 400 widget is shown at 450 x 300 with the spare height below; in
  // a 900 x 400 widget it keeps its size and starts at x = 150.
  const QSize shown = image_.size().scaled(size(), Qt::KeepAspectRatio);
  // Centred across, at the top: charts side by side line up whatever their aspect.
  const QRect target(QPoint((width() - shown.width()) / 2, 0), shown);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image_);
}

PieSlices CategoryPieSlices(std::vector<domain::CategoryAmount>& expenses) {
  // The stable sort keeps categories with equal amounts in the order they came, so the choice of
  // named slices does not vary for the same input.
  std::ranges::stable_sort(expenses, std::ranges::greater(), &domain::CategoryAmount::Amount);
  // Largest first, so the negative amounts are the tail.
  const auto shown = static_cast<std::size_t>(
      std::ranges::find_if(expenses, [](const auto& entry) { return entry.Amount.Sign() < 0; }) - expenses.begin());
  // Summed before any label is made, since each label needs the share of the final total.
  base::Decimal total;
  for (std::size_t i = 0; i < shown; ++i) total += expenses[i].Amount;

  PieSlices slices;
  base::Decimal rest;
  // With 50, 20, 10, 10, 6, 4 and -5, six entries are shown and the total is 100. The first four
  // get their own slices, and 6 + 4 leaves a rest of 10, which is 10% of the total.
  for (std::size_t i = 0; i < shown; ++i) {
    const domain::CategoryAmount& entry = expenses[i];
    if (i >= kSlicesNamed) {
      rest += entry.Amount;
      continue;
    }
    const QString name = ShortName(entry.CategoryName);
    slices.values.push_back(entry.Amount.ToDouble());
    slices.legend << name;
    slices.sliceLabels << SliceLabel(name, entry.Amount, total);
  }
  // The rest stays zero with four entries or fewer, and also when the entries past the fourth are
  // all zero; no merged slice is added then.
  if (rest.Sign() > 0) {
    const QString others =
        QStringLiteral("Otros (%1%)").arg(QString::fromStdString(SharePercent(rest, total).ToFixed(1)));
    slices.values.push_back(rest.ToDouble());
    slices.legend << others;
    slices.sliceLabels << SliceLabel(others, rest, total);
  }
  return slices;
}

QWidget* RenderIncomeExpenseChart(const base::Decimal& income, const base::Decimal& expenses) {
  const double in = income.ToDouble();
  const double out = expenses.ToDouble();
  // Both must be zero for the text: with only one at zero the chart is still drawn, as a
  // comparison with nothing on one side.
  if (in == 0 && out == 0) return CentredLabel(QStringLiteral("Sin datos financieros"));
  const BarChartSpec spec{
      .frame = kBarFrame,
      .series = {{in}, {out}},
      .legend = {QStringLiteral("Ingresos"), QStringLiteral("Egresos")},
      .categories = {QStringLiteral("Periodo Seleccionado")},
      .colors = {kIncomeColor, kExpenseColor},
  };
  return ChartOrError(spec, BuildBarChart, QStringLiteral("bar_chart.png"), QSize(450, 400), spec.legend);
}

QWidget* RenderCategoryPieChart(std::vector<domain::CategoryAmount>& expenses) {
  // This reorders the caller's list even when no chart comes out of it.
  PieSlices slices = CategoryPieSlices(expenses);
  if (slices.values.empty()) return CentredLabel(QStringLiteral("Sin datos de gastos"));
  const PieChartSpec spec{
      .frame = kPieFrame,
      .values = std::move(slices.values),
      .legend = slices.legend,
      .sliceLabels = std::move(slices.sliceLabels),
      .colors = kSliceColors,
  };
  return ChartOrError(spec, BuildPieChart, QStringLiteral("pie_chart.png"), QSize(500, 400), spec.legend);
}

}  // namespace sorlen::ui::components
