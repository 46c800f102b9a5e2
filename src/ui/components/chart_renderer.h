#pragma once

#include <QByteArray>
#include <QColor>
#include <QMargins>
#include <QSize>
#include <QStringList>
#include <memory>
#include <vector>

#include "base/error.h"

class QChart;

// Charts drawn off-screen into PNG images of a fixed pixel size, on the light chart theme
// (white background), in two steps that fail apart: building the chart from its values, and
// encoding the image. UI thread only: the chart library builds scene items.
namespace sorlen::ui::components {

// Size of the image and the room kept free around the plot and its legend.
struct ChartFrame {
  QSize size;
  QMargins padding;  // left, top, right, bottom
};

// One bar group per x-axis category, one bar per series; the legend is centred under the plot.
struct BarChartSpec {
  ChartFrame frame;
  std::vector<std::vector<double>> series;
  QStringList legend;          // one per series
  QStringList categories;      // x-axis labels
  std::vector<QColor> colors;  // fill and stroke, one per series
};

// Slices in the order given, each of at least 8% of the whole showing its slice label; a
// horizontal legend on top names every slice.
struct PieChartSpec {
  ChartFrame frame;
  std::vector<double> values;
  QStringList legend;          // one per slice
  QStringList sliceLabels;     // one per slice; may hold line breaks
  std::vector<QColor> colors;  // fill and stroke, in slice order
};

// Refuses values it cannot draw: mismatched lists, numbers that are not finite, a negative
// slice or a pie whose values sum to zero.
base::Result<std::unique_ptr<QChart>> BuildBarChart(const BarChartSpec& spec);
base::Result<std::unique_ptr<QChart>> BuildPieChart(const PieChartSpec& spec);

// Draws the chart at the frame's size and returns the PNG bytes.
base::Result<QByteArray> EncodePng(std::unique_ptr<QChart> chart, const ChartFrame& frame);

}  // namespace sorlen::ui::components
