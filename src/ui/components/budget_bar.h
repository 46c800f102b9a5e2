#pragma once

#include <QRectF>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

#include "domain/report_records.h"

namespace sorlen::ui::components {

// The bar of one budget: the dark track over the whole width and, from the left, the spent
// share in green, or in red once over budget. Both have rounded corners.
class BudgetBar : public QWidget {
  Q_OBJECT

 public:
  // `ratio` is the filled share, held between 0 and 1.
  BudgetBar(float ratio, bool over_budget, QWidget* parent = nullptr);

  float Ratio() const { return ratio_; }
  bool OverBudget() const { return over_budget_; }
  // The filled part for the widget's current size: full height, ratio × width, at the left.
  QRectF FillRect() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  float ratio_;
  bool over_budget_;
};

// "$spent / $budget (p%)" with both amounts rounded to whole units, half away from zero.
QString BudgetFigures(const domain::BudgetStatus& status);

// One row per budget, in the order given: the category in bold, its figures, its bar and,
// over budget, the alert line. With a see-more action and more than five rows, only the
// first five are drawn and "Ver Más..." runs the action. No rows: a line saying so.
QWidget* NewBudgetStatusChart(const std::vector<domain::BudgetStatus>& rows, std::function<void()> see_more);

}  // namespace sorlen::ui::components
