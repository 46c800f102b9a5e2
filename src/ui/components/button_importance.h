#pragma once

class QPushButton;

namespace sorlen::ui::components {

// The main action of a form or view: drawn in the highlight colour.
void SetHighImportance(QPushButton* button);
// A secondary action: a flat button that shows its frame only under the pointer.
void SetLowImportance(QPushButton* button);

}  // namespace sorlen::ui::components
