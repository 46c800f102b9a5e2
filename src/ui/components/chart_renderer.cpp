#include "ui/components/chart_renderer.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace sorlen::ui::components {

namespace {

// The charts are shown at about two thirds of their size: texts are drawn larger to stay legible.
constexpr int kBarTextPixels = 15;
constexpr int kPieLabelPixels = 18;
constexpr int kPieLegendPixels = 16;  // five names in one line
// Qt maps a PNG quality of 80 to zlib level 1.
constexpr int kFastPngQuality = 80;
// Room around the pie for its labels.
constexpr qreal kPieSize = 0.55;
// Labels of thinner slices would overlap their neighbours'; the legend still names them.
constexpr double kLabelledShare = 0.08;

QFont TextFont(int pixels) {
  QFont font;
  font.setPixelSize(pixels);
  return font;
}

// Chart texts are rich text: names are escaped, and a line break starts a new line.
QString Markup(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

QStringList Markup(const QStringList& texts) {
  QStringList marked;
  for (const QString& text : texts) marked << Markup(text);
  return marked;
}

bool AllFinite(const std::vector<double>& values) {
  return std::ranges::all_of(values, [](double v) { return std::isfinite(v); });
}

std::unique_ptr<QChart> NewChart(const ChartFrame& frame) {
  auto chart = std::make_unique<QChart>();
  chart->setTheme(QChart::ChartThemeLight);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  chart->setDropShadowEnabled(false);
  // The padding is the whole border: no layout margin of the chart's own adds to it.
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setMargins(frame.padding);
  return chart;
}

}  // namespace

base::Result<std::unique_ptr<QChart>> BuildBarChart(const BarChartSpec& spec) {
  const std::size_t count = spec.series.size();
  if (count == 0 || spec.legend.size() != static_cast<qsizetype>(count) || spec.colors.size() != count) {
    return base::Fail("a bar chart needs one legend text and one colour per series");
  }
  double top = 0;
  for (const std::vector<double>& values : spec.series) {
    if (values.size() != static_cast<std::size_t>(spec.categories.size())) {
      return base::Fail("every bar series needs one value per category");
    }
    if (!AllFinite(values)) return base::Fail("bar values must be finite numbers");
    for (double v : values) top = std::max(top, v);
  }

  auto chart = NewChart(spec.frame);
  auto* bars = new QBarSeries();
  for (std::size_t i = 0; i < count; ++i) {
    auto* set = new QBarSet(Markup(spec.legend[static_cast<qsizetype>(i)]));
    for (double v : spec.series[i]) set->append(v);
    set->setColor(spec.colors[i]);
    set->setBorderColor(spec.colors[i]);
    bars->append(set);
  }
  chart->addSeries(bars);
  auto* x = new QBarCategoryAxis();
  x->append(Markup(spec.categories));
  x->setLabelsFont(TextFont(kBarTextPixels));
  chart->addAxis(x, Qt::AlignBottom);
  bars->attachAxis(x);
  auto* y = new QValueAxis();
  y->setRange(0, top > 0 ? top : 1);
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%.0f"));
  y->setLabelsFont(TextFont(kBarTextPixels));
  chart->addAxis(y, Qt::AlignLeft);
  bars->attachAxis(y);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setFont(TextFont(kBarTextPixels));
  return chart;
}

base::Result<std::unique_ptr<QChart>> BuildPieChart(const PieChartSpec& spec) {
  const std::size_t count = spec.values.size();
  if (spec.legend.size() != static_cast<qsizetype>(count) || spec.sliceLabels.size() != static_cast<qsizetype>(count) ||
      spec.colors.size() < count) {
    return base::Fail("a pie chart needs a legend text, a slice label and a colour per value");
  }
  if (!AllFinite(spec.values) || std::ranges::any_of(spec.values, [](double v) { return v < 0; })) {
    return base::Fail("pie values must be finite and not negative");
  }
  double total = 0;
  for (double v : spec.values) total += v;
  if (!(total > 0)) return base::Fail("pie values sum to zero");

  auto chart = NewChart(spec.frame);
  auto* pie = new QPieSeries();
  pie->setPieSize(kPieSize);
  for (std::size_t i = 0; i < count; ++i) {
    QPieSlice* slice = pie->append(Markup(spec.sliceLabels[static_cast<qsizetype>(i)]), spec.values[i]);
    slice->setColor(spec.colors[i]);
    slice->setBorderColor(spec.colors[i]);
    slice->setLabelFont(TextFont(kPieLabelPixels));
    slice->setLabelVisible(spec.values[i] / total >= kLabelledShare);
  }
  chart->addSeries(pie);
  chart->legend()->setFont(TextFont(kPieLegendPixels));
  // The legend names the slices; the slices' own labels also show their share.
  const QList<QLegendMarker*> markers = chart->legend()->markers(pie);
  for (qsizetype i = 0; i < markers.size() && i < spec.legend.size(); ++i) markers[i]->setLabel(Markup(spec.legend[i]));
  return chart;
}

base::Result<QByteArray> EncodePng(std::unique_ptr<QChart> chart, const ChartFrame& frame) {
  QImage image(frame.size, QImage::Format_RGB32);
  if (image.isNull()) return base::Fail("cannot allocate an image of that size");
  image.fill(Qt::white);
  {
    QGraphicsScene scene;
    QChart* drawn = chart.release();
    scene.addItem(drawn);  // the scene deletes it
    drawn->setGeometry(QRectF(QPointF(0, 0), QSizeF(frame.size)));
    const QRectF area(QPointF(0, 0), QSizeF(frame.size));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, area, area);
  }
  // Opaque pixels and zlib's fastest level: the image is drawn afresh on every summary.
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) ||
      !image.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG", kFastPngQuality)) {
    return base::Fail("cannot encode the chart as PNG");
  }
  return png;
}

}  // namespace sorlen::ui::components
