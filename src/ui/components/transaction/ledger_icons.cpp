#include "ui/components/transaction/ledger_icons.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

namespace sorlen::ui::components::transaction {

namespace {

// No standard style icon shows a magnifying glass.
QIcon DrawnMagnifier(const QPalette& palette) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette.color(QPalette::ButtonText), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawEllipse(QRectF(5, 5, 16, 16));
  painter.drawLine(QPointF(19, 19), QPointF(27, 27));
  return QIcon(pixmap);
}

QIcon Themed(const char* name, const QWidget* widget, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QString::fromLatin1(name), widget->style()->standardIcon(fallback, nullptr, widget));
}

}  // namespace

QIcon SearchIcon(const QWidget* widget) {
  return QIcon::fromTheme(QStringLiteral("edit-find"), DrawnMagnifier(widget->palette()));
}
QIcon FileIcon(const QWidget* widget) { return Themed("document-open", widget, QStyle::SP_FileIcon); }
QIcon PrintIcon(const QWidget* widget) { return Themed("document-print", widget, QStyle::SP_DialogSaveButton); }
QIcon AddIcon(const QWidget* widget) { return Themed("list-add", widget, QStyle::SP_FileDialogNewFolder); }
QIcon EditIcon(const QWidget* widget) { return Themed("document-edit", widget, QStyle::SP_FileDialogDetailedView); }
QIcon PlayIcon(const QWidget* widget) { return Themed("media-playback-start", widget, QStyle::SP_MediaPlay); }
QIcon DeleteIcon(const QWidget* widget) { return Themed("edit-delete", widget, QStyle::SP_TrashIcon); }
QIcon RefreshIcon(const QWidget* widget) { return Themed("view-refresh", widget, QStyle::SP_BrowserReload); }

}  // namespace sorlen::ui::components::transaction
