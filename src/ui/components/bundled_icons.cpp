#include "ui/components/bundled_icons.h"

#include <utility>

namespace sorlen::ui::components {

namespace {

// Installed once at start-up on the UI thread, read by the dialogs on the same thread.
IconProvider& Provider() {
  static IconProvider provider;
  return provider;
}

}  // namespace

void SetIconProvider(IconProvider provider) { Provider() = std::move(provider); }

QIcon BundledIcon(const QString& name) {
  const IconProvider& provider = Provider();
  return provider ? provider(name) : QIcon();
}

}  // namespace sorlen::ui::components
