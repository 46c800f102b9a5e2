#include "ui/components/button_importance.h"

#include <QPalette>
#include <QPushButton>

namespace sorlen::ui::components {

void SetHighImportance(QPushButton* button) {
  // Both themes share one highlight hue, so the colours taken now hold after a theme switch.
  QPalette palette = button->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
    palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
  }
  button->setPalette(palette);
  button->setAutoDefault(false);
}

void SetLowImportance(QPushButton* button) {
  button->setFlat(true);
  button->setAutoDefault(false);
}

}  // namespace sorlen::ui::components
