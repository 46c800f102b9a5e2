#pragma once

class QAbstractButton;

namespace sorlen::ui::components {

// How much a button stands out: high is drawn in the theme's accent colour, low is flat,
// medium is the plain button.
enum class Importance { kLow, kMedium, kHigh };

void SetImportance(QAbstractButton* button, Importance importance);

}  // namespace sorlen::ui::components
