#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "base/decimal.h"
#include "domain/report_records.h"

// The financial summary's two charts, drawn afresh on every call into PNG images and shown
// scaled. Empty data gives a text instead of a chart, and a chart that cannot be drawn gives
// a label with the renderer's error: the caller never fails. UI thread only.
namespace sorlen::ui::components {

// A PNG in memory under a resource name, shown as large as its area allows with its aspect
// ratio kept, centred across and at the top. The accessible description lists the chart's legend.
class ChartImage : public QWidget {
  Q_OBJECT

 public:
  ChartImage(const QString& resource_name, QByteArray png, QSize minimum, QWidget* parent = nullptr);

  const QString& ResourceName() const { return name_; }
  const QByteArray& Png() const { return png_; }
  const QImage& Image() const { return image_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  QByteArray png_;
  QImage image_;
};

// The pie's content: at most four named slices, largest first, and the rest as "Otros (x%)".
struct PieSlices {
  std::vector<double> values;
  QStringList legend;
  QStringList sliceLabels;  // the legend text and, below it, the slice's share of the whole
};

// part ÷ whole × 100, the division carried to 16 decimals; 0 for a zero whole.
base::Decimal SharePercent(const base::Decimal& part, const base::Decimal& whole);

// Sorts `expenses` largest first (the caller sees that order) and cuts it into slices. A
// negative amount has no share of a pie: it is left out, and the shares are of the rest.
PieSlices CategoryPieSlices(std::vector<domain::CategoryAmount>& expenses);

// Income against expenses, one bar each (600 x 400); "Sin datos financieros" when both are zero.
QWidget* RenderIncomeExpenseChart(const base::Decimal& income, const base::Decimal& expenses);
// The expenses by category (850 x 600); "Sin datos de gastos" for an empty list or one without
// an amount a pie can show. Sorts the list as CategoryPieSlices does.
QWidget* RenderCategoryPieChart(std::vector<domain::CategoryAmount>& expenses);

}  // namespace sorlen::ui::components
