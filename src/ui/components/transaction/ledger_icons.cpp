/*
 * Supplies button icons, asking the desktop's icon theme by name first and falling back when it
 * has no match. Some icons fall back to a standard icon of the widget's style, through Themed, and
 * the others to a small shape painted by DrawnIcon. The widget is needed either way for the
 * fallback.
 */
#include "ui/components/transaction/ledger_icons.h"

#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QWidget>

#include "ui/components/drawn_icon.h"

namespace sorlen::ui::components::transaction {

namespace {

// The style's own icons are black, and none shows a magnifying glass or a plain plus: those
// are drawn in the theme's colours.
QIcon Themed(const char* name, const QWidget* widget, QStyle::StandardPixmap fallback) {
  // The fallback is an argument, so it is built even when the theme has the icon; the widget must
  // not be null, as its style is read each time.
  return QIcon::fromTheme(QString::fromLatin1(name), widget->style()->standardIcon(fallback, nullptr, widget));
}

}  // namespace

QIcon SearchIcon(const QWidget* widget) {
  return QIcon::fromTheme(QStringLiteral("edit-find"), DrawnIcon(widget, [](QPainter& painter) {
                            // No brush leaves the lens hollow. The circle has centre (13, 13) and
                            // radius 8, so its rim passes near (18.7, 18.7), where the handle
                            // begins.
                            painter.setBrush(Qt::NoBrush);
                            painter.drawEllipse(QRectF(5, 5, 16, 16));
                            painter.drawLine(QPointF(19, 19), QPointF(27, 27));
                          }));
}
QIcon FileIcon(const QWidget* widget) { return Themed("document-open", widget, QStyle::SP_FileIcon); }
QIcon PrintIcon(const QWidget* widget) { return Themed("document-print", widget, QStyle::SP_DialogSaveButton); }
QIcon AddIcon(const QWidget* widget) {
  return QIcon::fromTheme(QStringLiteral("list-add"), DrawnIcon(widget, [](QPainter& painter) {
                            // Two strokes crossing at (16, 16), each reaching 10 units either way.
                            painter.drawLine(QPointF(16, 6), QPointF(16, 26));
                            painter.drawLine(QPointF(6, 16), QPointF(26, 16));
                          }));
}
QIcon EditIcon(const QWidget* widget) { return Themed("document-edit", widget, QStyle::SP_FileDialogDetailedView); }
QIcon PlayIcon(const QWidget* widget) {
  return QIcon::fromTheme(QStringLiteral("media-playback-start"), DrawnIcon(widget, [](QPainter& painter) {
                            // A triangle pointing right: the tip at y 16 lies midway between the
                            // corners at 7 and 25.
                            painter.drawPolygon(QPolygonF({QPointF(10, 7), QPointF(25, 16), QPointF(10, 25)}));
                          }));
}
QIcon DeleteIcon(const QWidget* widget) { return Themed("edit-delete", widget, QStyle::SP_TrashIcon); }
QIcon RefreshIcon(const QWidget* widget) { return Themed("view-refresh", widget, QStyle::SP_BrowserReload); }

}  // namespace sorlen::ui::components::transaction
