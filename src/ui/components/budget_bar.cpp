/*
 * Builds the budget report from domain::BudgetStatus records. NewBudgetStatusChart decides how
 * many rows to draw, BudgetRow lays out one budget, and BudgetBar paints its share. The text and
 * the bar read the same percentage, but only the bar is capped at full, so the figures still tell
 * how far a budget was exceeded. Red and the alert line follow IsOverBudget and not the
 * percentage.
 */
#include "ui/components/budget_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/importance.h"
#include "ui/components/layout_helpers.h"

namespace sorlen::ui::components {

namespace {

constexpr int kRowsShown = 5;
constexpr qreal kCornerRadius = 6;
const QColor kTrackColor(0x26, 0x26, 0x26);
const QColor kWithinColor(0x22, 0xC5, 0x5E);
const QColor kOverColor(0xDC, 0x26, 0x26);
const QColor kAlertColor(0xEF, 0x44, 0x44);

QString Whole(const base::Decimal& amount) { return QString::fromStdString(amount.ToFixed(0)); }

QWidget* BudgetRow(const domain::BudgetStatus& status) {
  auto* row = new QWidget();
  row->setObjectName(QStringLiteral("budgetRow"));
  auto* layout = new QVBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);

  auto* heading = new QHBoxLayout();
  QLabel* name = BoldLabel(QString::fromStdString(status.CategoryName));
  auto* figures = new QLabel(BudgetFigures(status), row);
  figures->setObjectName(QStringLiteral("budgetFigures"));
  figures->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  heading->addWidget(name);
  heading->addStretch(1);
  heading->addWidget(figures);
  // Joining the row's layout also makes the name label, built without a parent, a child of the
  // row, so it is deleted with it.
  layout->addLayout(heading);

  // PercentageUsed counts in hundredths: 45 gives a share of 0.45, 130 is held at 1.0 and a
  // negative value at 0.
  const double share = std::clamp(status.PercentageUsed / 100.0, 0.0, 1.0);
  layout->addWidget(new BudgetBar(static_cast<float>(share), status.IsOverBudget, row));

  if (status.IsOverBudget) {
    auto* alert = new QLabel(QStringLiteral("🚨 ¡PRESUPUESTO EXCEDIDO!"), row);
    alert->setObjectName(QStringLiteral("budgetAlert"));
    QFont font = alert->font();
    font.setPixelSize(18);
    font.setBold(true);
    alert->setFont(font);
    QPalette palette = alert->palette();
    palette.setColor(QPalette::WindowText, kAlertColor);
    alert->setPalette(palette);
    alert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    alert->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->addWidget(alert);
  }
  return row;
}

}  // namespace

BudgetBar::BudgetBar(float ratio, bool over_budget, QWidget* parent)
    : QWidget(parent), ratio_(std::clamp(ratio, 0.0F, 1.0F)), over_budget_(over_budget) {
  setObjectName(QStringLiteral("budgetBar"));
  // The fixed vertical policy keeps the bar at the 12 pixels of its size hint while the width
  // takes what the layout offers.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Worked out from the current size at each call, so a resize needs no update: a width of 200 at
// ratio 0.45 fills 90.
QRectF BudgetBar::FillRect() const { return QRectF(0, 0, width() * static_cast<qreal>(ratio_), height()); }

QSize BudgetBar::minimumSizeHint() const { return QSize(100, 12); }

QSize BudgetBar::sizeHint() const { return minimumSizeHint(); }

void BudgetBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kTrackColor);
  painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  const QRectF fill = FillRect();
  // With nothing spent only the track is drawn.
  if (fill.width() <= 0) return;
  painter.setBrush(over_budget_ ? kOverColor : kWithinColor);
  painter.drawRoundedRect(fill, kCornerRadius, kCornerRadius);
}

// A percentage that cannot become a decimal shows as 0.0. Spending 1300 of 1000 at 130 percent
// reads "$1300 / $1000 (130.0%)"; the last % of the pattern has no digit after it, so it stays as
// text.
QString BudgetFigures(const domain::BudgetStatus& status) {
  const std::string percent =
      base::Decimal::FromDouble(status.PercentageUsed).value_or(base::Decimal()).ToFixed(1);
  return QStringLiteral("$%1 / $%2 (%3%)")
      .arg(Whole(status.SpentAmount), Whole(status.BudgetAmount), QString::fromStdString(percent));
}

// The returned widget has no parent yet, so the caller must place it in a layout or own it.
QWidget* NewBudgetStatusChart(const std::vector<domain::BudgetStatus>& rows, std::function<void()> see_more) {
  if (rows.empty()) return new QLabel(QStringLiteral("No hay presupuestos definidos para este periodo."));
  // Six rows with an action give five rows and the button; five rows, or an empty action, give all
  // rows and no button.
  const bool cut = see_more && rows.size() > kRowsShown;
  const std::size_t shown = cut ? kRowsShown : rows.size();

  auto* chart = new QWidget();
  chart->setObjectName(QStringLiteral("budgetStatusChart"));
  auto* layout = new QVBoxLayout(chart);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  for (std::size_t i = 0; i < shown; ++i) layout->addWidget(Padded(BudgetRow(rows[i])));
  if (cut) {
    auto* more = new QPushButton(QStringLiteral("Ver Más..."));
    more->setObjectName(QStringLiteral("budgetSeeMore"));
    SetImportance(more, Importance::kLow);
    // The action may be moved away here because `cut` was settled earlier; the connection ends
    // with the button.
    QObject::connect(more, &QPushButton::clicked, more, std::move(see_more));
    layout->addWidget(Padded(more));
  }
  return chart;
}

}  // namespace sorlen::ui::components
