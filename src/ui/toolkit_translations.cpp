/*
 * Installs Qt's own Spanish texts once per application: the translator becomes a named direct
 * child of the app, and finding that child on a later call counts as success.
 */
#include "ui/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sorlen::ui {

namespace {
constexpr const char* kTranslatorName = "toolkitTranslations";
}

bool LoadToolkitTranslations(QCoreApplication* app) {
  const QString name = QString::fromLatin1(kTranslatorName);
  if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly) != nullptr) return true;
  auto* translator = new QTranslator(app);
  translator->setObjectName(name);
  if (!translator->load(QLocale(QLocale::Spanish, QLocale::Ecuador), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // Left in place, the failed translator would be found by name on the next call and reported as
    // loaded.
    delete translator;
    return false;
  }
  return true;
}

}  // namespace sorlen::ui
