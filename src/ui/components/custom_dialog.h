#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace sorlen::ui::components {

// Gives `dialog` its title and lays out `content` above one dismiss button, the only thing
// that closes it (as the window's close button does). The dialog is deleted once closed.
void SetCustomDialogContent(QDialog* dialog, const QString& title, QWidget* content, const QString& dismiss);

// A new dialog of that kind over `parent`, not yet shown.
QDialog* NewCustomDialog(const QString& title, QWidget* content, const QString& dismiss, QWidget* parent);
// The dismiss button of a dialog made by NewCustomDialog.
QPushButton* DismissButton(QDialog* dialog);

}  // namespace sorlen::ui::components
