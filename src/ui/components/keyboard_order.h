#pragma once

class QPushButton;
class QWidget;

namespace sorlen::ui::components {

// Makes Tab walk the widgets of `root` as they are laid out: top to bottom, and left to right
// within a row, whatever order they were created in. Widgets added later keep their place
// once this runs again.
void FollowVisualOrder(QWidget* root);

// The first field of `root` in that order that takes typed input (an entry, a text box, a
// select, a check box), shown and enabled; null when there is none.
QWidget* FirstField(QWidget* root);

// `field` when it takes the focus by Tab, else the first widget inside it that does.
QWidget* FocusableIn(QWidget* field);

// Brings forward the tab page that holds `widget`, in every tab container above it.
void RevealInTabs(QWidget* widget);

// Enter in any entry of `root` presses `confirm` while it is enabled: the default button of a
// window that is no dialog.
void SubmitOnEnter(QWidget* root, QPushButton* confirm);

}  // namespace sorlen::ui::components
