#pragma once

#include <QIcon>

class QWidget;

namespace sorlen::ui::components::transaction {

// The icons of the dialogs' buttons: the desktop's icon theme where it has one, else a
// drawing or the style's own icon, so a bare desktop still shows a picture.
QIcon SearchIcon(const QWidget* widget);
QIcon FileIcon(const QWidget* widget);
QIcon PrintIcon(const QWidget* widget);
QIcon AddIcon(const QWidget* widget);
QIcon EditIcon(const QWidget* widget);
QIcon PlayIcon(const QWidget* widget);
QIcon DeleteIcon(const QWidget* widget);
QIcon RefreshIcon(const QWidget* widget);

}  // namespace sorlen::ui::components::transaction
