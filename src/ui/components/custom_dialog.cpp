/*
 * Builds dialogs with arbitrary content above a single dismiss button, and finds that button again
 * later. The button is tied to its dialog only by an object name, set while the content is laid
 * out and searched for in DismissButton.
 */
#include "ui/components/custom_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorlen::ui::components {

namespace {
constexpr const char* kDismissName = "dismissButton";
}

void SetCustomDialogContent(QDialog* dialog, const QString& title, QWidget* content, const QString& dismiss) {
  dialog->setWindowTitle(title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(content, 1);
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* close = buttons->addButton(dismiss, QDialogButtonBox::RejectRole);
  close->setObjectName(QString::fromLatin1(kDismissName));
  // Push buttons inside a QDialog are auto-default, so without this Enter in a text field could
  // press the button and close the dialog.
  close->setAutoDefault(false);
  // Closing as the window's own close button does: a dialog holding typed data asks first.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QWidget::close);
  layout->addWidget(buttons);
}

QDialog* NewCustomDialog(const QString& title, QWidget* content, const QString& dismiss, QWidget* parent) {
  auto* dialog = new QDialog(parent);
  SetCustomDialogContent(dialog, title, content, dismiss);
  return dialog;
}

QPushButton* DismissButton(QDialog* dialog) {
  // Only direct children are searched, so a button box inside the content is not mistaken for the
  // dialog's own. A dialog without such a box gives null.
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  return buttons != nullptr ? buttons->findChild<QPushButton*>(QString::fromLatin1(kDismissName)) : nullptr;
}

}  // namespace sorlen::ui::components
