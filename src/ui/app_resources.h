#pragma once

#include <QIcon>
#include <QString>

#include "ui/image_resource.h"
#include "ui/theme_aware_resource.h"

namespace sorlen::ui {

// The images the shell shows: the program's icon, the navigation entries and the theme button.
struct AppResources {
  ImageResource AppIcon;
  ThemeAwareResource NavAccounts;
  ThemeAwareResource NavTransactions;
  ThemeAwareResource NavReports;
  ThemeAwareResource NavUsers;
  ThemeAwareResource NavSettings;
  ThemeAwareResource NavClients;
  // The sun, offered while the theme is dark.
  ThemeAwareResource ThemeActionLight;
  // The moon, offered while the theme is light.
  ThemeAwareResource ThemeActionDark;
};

// The one record, filled on first use from any thread; its Icon()s need a QGuiApplication.
const AppResources& Resources();

// A built-in image by its name ("assets/icon.png", "icon-512.png"); empty bytes when there is
// no such image.
ImageResource BuiltInImage(const QString& name);

// One of the bundled toolkit icons ("home", "arrowBack", "menu", "account", "settings", "search",
// "add", "delete", "edit", "view", "refresh", "document", "mail", "upload", "download", "logout",
// "help", "info", "warning", "error", "confirm", "cancel", "calendar", "list", "history", "money"),
// following the theme variant; a null icon for any other name.
QIcon ToolkitIcon(const QString& name);

}  // namespace sorlen::ui
