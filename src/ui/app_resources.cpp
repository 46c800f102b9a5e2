#include "ui/app_resources.h"

#include <QFile>
#include <QStringView>
#include <algorithm>
#include <mutex>

// The images live in a static library: registering them by hand keeps the linker from dropping
// the object that holds them.
static void RegisterBuiltInImages() { Q_INIT_RESOURCE(sorlen_ui); }

namespace sorlen::ui {

namespace {

QString ResourcePath(const QString& name) { return QStringLiteral(":/") + name; }

// Only these names: a name is part of a resource path, and a path like "../assets/x" must not
// reach other images.
constexpr QStringView kToolkitIconNames[] = {
    u"home",    u"arrowBack", u"menu",     u"account", u"settings", u"search",   u"add",    u"delete", u"edit",
    u"view",    u"refresh",   u"document", u"mail",    u"upload",   u"download", u"logout", u"help",   u"info",
    u"warning", u"error",     u"confirm",  u"cancel",  u"calendar", u"list",     u"history", u"money",
};

// Toolkit icons are stored as "icons/<name>.png" for light backgrounds and "icons/<name>_dark.png".
ThemeAwareResource ToolkitResource(const QString& name) {
  return ThemeAwareResource(BuiltInImage(QStringLiteral("icons/%1.png").arg(name)),
                            BuiltInImage(QStringLiteral("icons/%1_dark.png").arg(name)));
}

ThemeAwareResource Drawings(const char* light, const char* dark) {
  return ThemeAwareResource(BuiltInImage(QString::fromLatin1(light)), BuiltInImage(QString::fromLatin1(dark)));
}

}  // namespace

ImageResource BuiltInImage(const QString& name) {
  static std::once_flag registered;
  std::call_once(registered, RegisterBuiltInImages);
  QFile file(ResourcePath(name));
  if (!file.open(QIODevice::ReadOnly)) return ImageResource(name, QByteArray());
  return ImageResource(name, file.readAll());
}

QIcon ToolkitIcon(const QString& name) {
  if (std::ranges::find(kToolkitIconNames, QStringView(name)) == std::end(kToolkitIconNames)) return QIcon();
  return ToolkitResource(name).Icon();
}

const AppResources& Resources() {
  static const AppResources resources{
      .AppIcon = BuiltInImage(QStringLiteral("assets/icon.png")),
      .NavAccounts = Drawings("assets/accounts_tab_icon_light.png", "assets/accounts_tab_icon_dark.png"),
      .NavTransactions = Drawings("assets/transactions_tab_icon_light.png", "assets/transaction_tab_icon_dark.png"),
      .NavReports = Drawings("assets/reports_tab_icon_light.png", "assets/reports_tab_icon_dark.png"),
      .NavUsers = ToolkitResource(QStringLiteral("account")),
      .NavSettings = ToolkitResource(QStringLiteral("settings")),
      .NavClients = ToolkitResource(QStringLiteral("account")),
      .ThemeActionLight = Drawings("assets/light_theme_icon_light.png", "assets/light_theme_icon_dark.png"),
      .ThemeActionDark = Drawings("assets/dark_theme_icon_light.png", "assets/dark_theme_icon_dark.png"),
  };
  return resources;
}

}  // namespace sorlen::ui
