/*
 * Fills a focus-rectangle option from the widget and lets its style draw it; Qt allows this
 * painter only during the widget's paint event.
 */
#include "ui/components/focus_ring.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace sorlen::ui::components {

void PaintFocusRing(QWidget* widget, const QRect& area) {
  QStyleOptionFocusRect ring;
  ring.initFrom(widget);
  ring.rect = area;
  QPainter painter(widget);
  widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, &painter, widget);
}

}  // namespace sorlen::ui::components
