#pragma once

#include <QString>

class QWidget;

namespace sorlen::ui {

// Stands where a view is still to come: its title and a short note.
QWidget* PlaceholderView(const QString& title);

}  // namespace sorlen::ui
