#pragma once

#include <QIcon>
#include <QString>
#include <functional>

namespace sorlen::ui::components {

// The shell owns the bundled icons; the dialogs below it ask for them by name ("add", "edit",
// "delete", "confirm", "home", "account", ...) through the provider the shell installs.
using IconProvider = std::function<QIcon(const QString& name)>;

void SetIconProvider(IconProvider provider);
// The installed provider's icon; a null icon before one is installed.
QIcon BundledIcon(const QString& name);

}  // namespace sorlen::ui::components
