#include "ui/components/importance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

namespace sorlen::ui::components {

void SetImportance(QAbstractButton* button, Importance importance) {
  // Colours come from the application palette, so the button follows the theme applied then.
  QPalette palette = QApplication::palette(button);
  if (importance == Importance::kHigh) {
    // A disabled button keeps the plain look, so a locked row reads as locked.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
      palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
    }
  }
  button->setPalette(palette);
  const bool flat = importance == Importance::kLow;
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    push->setFlat(flat);
    // Enter confirms a dialog's default button, not whichever button was styled last.
    push->setAutoDefault(false);
  }
  if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setAutoRaise(flat);
}

}  // namespace sorlen::ui::components
