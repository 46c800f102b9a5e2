#include "ui/components/select_with_entry.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace sorlen::ui::components {

SelectWithEntry::SelectWithEntry(const QStringList& options, const QString& shown, QWidget* parent)
    : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  addItems(options);
  // Completing "admin" into "Admin" would save a role other than the one typed.
  if (QCompleter* completer = this->completer()) completer->setCaseSensitivity(Qt::CaseSensitive);
  setEditText(shown);
}

void SelectWithEntry::showPopup() {
  FollowShownText();
  QComboBox::showPopup();
}

int SelectWithEntry::ShownOption() const {
  return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void SelectWithEntry::FollowShownText() {
  if (const int option = ShownOption(); option >= 0 && option != currentIndex()) setCurrentIndex(option);
}

void SelectWithEntry::Choose(int option) {
  if (option < 0 || option >= count()) return;
  setCurrentIndex(option);
  setEditText(itemText(option));
  lineEdit()->selectAll();
  emit activated(option);
  emit textActivated(itemText(option));
}

void SelectWithEntry::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The line edit would replace a selected text with the completer's first option
      // ("Admin") and keep the key; the dialog's default button gets it instead.
      event->ignore();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!plain) break;
      if (const int shown = ShownOption(); shown < 0) {
        Choose(event->key() == Qt::Key_Down ? 0 : count() - 1);
      } else {
        Choose(shown + (event->key() == Qt::Key_Down ? 1 : -1));
      }
      event->accept();
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      FollowShownText();
      break;
    default:
      break;
  }
  QComboBox::keyPressEvent(event);
}

void SelectWithEntry::wheelEvent(QWheelEvent* event) {
  FollowShownText();
  QComboBox::wheelEvent(event);
}

}  // namespace sorlen::ui::components
