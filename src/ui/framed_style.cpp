#include "ui/framed_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "ui/app_theme.h"

namespace sorlen::ui {

namespace {

constexpr int kRingWidth = 2;

// The edges: at least 3:1 against the fields' base colour of each theme.
QColor OutlineOf(const QPalette& palette) {
  return VariantOf(palette) == kLightVariant ? QColor(0x78, 0x78, 0x82) : QColor(0x6e, 0x6e, 0x7a);
}

bool DrawsOutline(QStyle::PrimitiveElement element) {
  switch (element) {
    case QStyle::PE_FrameLineEdit:
    case QStyle::PE_Frame:
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorRadioButton:
      return true;
    default:
      return false;
  }
}

// Fusion's outline is the window colour darkened by 140%: a window this much lighter gives
// the wanted edge, and nothing else these elements draw reads the window colour.
template <typename Option>
Option WithOutline(const Option& option) {
  Option copy(option);
  copy.palette.setColor(QPalette::Window, OutlineOf(option.palette).lighter(140));
  return copy;
}

template <typename Option, typename Draw>
bool DrawAs(const QStyleOption* option, Draw draw) {
  const auto* typed = qstyleoption_cast<const Option*>(option);
  if (typed == nullptr) return false;
  const Option outlined = WithOutline(*typed);
  draw(&outlined);
  return true;
}

bool HasFocus(const QStyleOption* option) {
  return option != nullptr && (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_Enabled);
}

// The ring along the chosen edges of `rect`, and inside it a line of the colour `behind`, which
// keeps the ring apart from a filled button or a selected row.
void DrawRing(QPainter* painter, const QRect& rect, const QPalette& palette, QPalette::ColorRole behind,
              Qt::Edges edges = Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge) {
  const auto band = [&](int inset, int width, const QColor& color) {
    const QRect inner = rect.adjusted(edges & Qt::LeftEdge ? inset : 0, edges & Qt::TopEdge ? inset : 0,
                                      edges & Qt::RightEdge ? -inset : 0, edges & Qt::BottomEdge ? -inset : 0);
    if (edges & Qt::TopEdge) painter->fillRect(QRect(inner.left(), inner.top(), inner.width(), width), color);
    if (edges & Qt::BottomEdge) {
      painter->fillRect(QRect(inner.left(), inner.bottom() + 1 - width, inner.width(), width), color);
    }
    if (edges & Qt::LeftEdge) painter->fillRect(QRect(inner.left(), inner.top(), width, inner.height()), color);
    if (edges & Qt::RightEdge) {
      painter->fillRect(QRect(inner.right() + 1 - width, inner.top(), width, inner.height()), color);
    }
  };
  band(0, kRingWidth, FocusRingOf(palette));
  band(kRingWidth, 1, palette.color(QPalette::Active, behind));
}

// A list of records: the ring goes round the current row rather than one of its cells.
const QAbstractItemView* RowView(const QWidget* widget) {
  const auto* view = qobject_cast<const QAbstractItemView*>(widget);
  return view != nullptr && view->selectionBehavior() == QAbstractItemView::SelectRows ? view : nullptr;
}

// The edges of the current row that the cell of `item` carries: none while the row is not the
// focused one.
Qt::Edges RowRingEdges(const QAbstractItemView& view, const QStyleOptionViewItem& item) {
  const QModelIndex current = view.currentIndex();
  if (!view.hasFocus() || !current.isValid() || item.index.row() != current.row() ||
      item.index.parent() != current.parent()) {
    return {};
  }
  Qt::Edges edges = Qt::TopEdge | Qt::BottomEdge;
  const auto* table = qobject_cast<const QTableView*>(&view);
  if (table == nullptr) return edges | Qt::LeftEdge | Qt::RightEdge;
  const QHeaderView* header = table->horizontalHeader();
  int first = 0;
  while (first < header->count() && header->isSectionHidden(header->logicalIndex(first))) ++first;
  int last = header->count() - 1;
  while (last > first && header->isSectionHidden(header->logicalIndex(last))) --last;
  if (header->logicalIndex(first) == item.index.column()) edges |= Qt::LeftEdge;
  if (header->logicalIndex(last) == item.index.column()) edges |= Qt::RightEdge;
  return edges;
}

// Widgets whose ring this style draws round their whole shape instead of the mark inside them.
bool RingedWhole(const QWidget* widget) {
  return qobject_cast<const QPushButton*>(widget) != nullptr || qobject_cast<const QToolButton*>(widget) != nullptr ||
         qobject_cast<const QComboBox*>(widget) != nullptr;
}

bool IsTextBox(const QWidget* widget) {
  return qobject_cast<const QPlainTextEdit*>(widget) != nullptr || qobject_cast<const QTextEdit*>(widget) != nullptr;
}

}  // namespace

QColor FocusRingOf(const QPalette& palette) {
  return VariantOf(palette) == kLightVariant ? QColor(0x1a, 0x5f, 0xc8) : QColor(0x6a, 0xa8, 0xff);
}

FramedStyle::FramedStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FramedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  if (option != nullptr && element == PE_FrameFocusRect) {
    // Fusion's mark is drawn at a low opacity and only after a Tab.
    if (!RingedWhole(widget)) {
      DrawRing(painter, option->rect, option->palette, QPalette::Window);
    }
    return;
  }
  if (option != nullptr && DrawsOutline(element)) {
    const auto draw = [&](const QStyleOption* outlined) {
      QProxyStyle::drawPrimitive(element, outlined, painter, widget);
    };
    if (!DrawAs<QStyleOptionFrame>(option, draw) && !DrawAs<QStyleOptionButton>(option, draw)) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    const bool field = element == PE_FrameLineEdit || (element == PE_Frame && IsTextBox(widget));
    if (field && HasFocus(option)) DrawRing(painter, option->rect, option->palette, QPalette::Base);
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FramedStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  const auto* item = element == CE_ItemViewItem ? qstyleoption_cast<const QStyleOptionViewItem*>(option) : nullptr;
  if (item != nullptr) {
    // Round the whole item or row: Fusion marks only the text of the current cell.
    const QAbstractItemView* view = RowView(widget);
    const Qt::Edges edges = view != nullptr ? RowRingEdges(*view, *item)
                            : HasFocus(item)  ? Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge
                                              : Qt::Edges();
    QStyleOptionViewItem cell(*item);
    cell.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &cell, painter, widget);
    const bool alternate = (item->features & QStyleOptionViewItem::Alternate) && !(item->state & State_Selected);
    if (edges) DrawRing(painter, item->rect, item->palette, alternate ? QPalette::AlternateBase : QPalette::Base, edges);
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
  if (element == CE_PushButton && HasFocus(option)) DrawRing(painter, option->rect, option->palette, QPalette::Window);
  // Fusion marks no focused tab bar: the ring goes round its current tab.
  const bool current_tab = option != nullptr && (option->state & State_Selected) && (option->state & State_Enabled);
  if (element == CE_TabBarTab && current_tab && widget != nullptr && widget->hasFocus()) {
    DrawRing(painter, option->rect, option->palette, QPalette::Window);
  }
}

void FramedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
  bool drawn = false;
  if (option != nullptr && control == CC_SpinBox) {
    const auto draw = [&](const QStyleOption* outlined) {
      QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(outlined), painter, widget);
    };
    drawn = DrawAs<QStyleOptionSpinBox>(option, draw);
  }
  if (!drawn) QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (!HasFocus(option)) return;
  const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  if (control == CC_SpinBox || (combo != nullptr && combo->editable)) {
    DrawRing(painter, option->rect, option->palette, QPalette::Base);
  } else if (control == CC_ComboBox || control == CC_ToolButton) {
    DrawRing(painter, option->rect, option->palette, QPalette::Window);
  }
}

void FramedStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  // A view repaints only the cells whose currency changed; the ring spans the whole row.
  auto* view = qobject_cast<QAbstractItemView*>(widget);
  if (view == nullptr || qobject_cast<QHeaderView*>(widget) != nullptr || view->selectionModel() == nullptr) return;
  connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view->viewport(),
          qOverload<>(&QWidget::update), Qt::UniqueConnection);
}

}  // namespace sorlen::ui
