/*
 * Brings the desktop up in three stages that must run in order. The constructor registers the icon
 * and error-log hooks used by the components, Init prepares the application object, and Run opens
 * the first window and enters the event loop through the pointer Init stored.
 */
#include "ui/ui.h"

#include <QApplication>
#include <QLibraryInfo>

#include "ui/app_resources.h"
#include "ui/app_theme.h"
#include "ui/components/bundled_icons.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/screen_fit.h"
#include "ui/notifications.h"
#include "ui/toolkit_translations.h"

namespace sorlen::ui {

UI::UI(Services services, std::shared_ptr<logging::Logger> info_logger, std::shared_ptr<logging::Logger> error_logger)
    : services(std::move(services)), infoLogger(std::move(info_logger)), errorLogger(std::move(error_logger)) {
  components::SetIconProvider(ToolkitIcon);
  // What the error dialogs keep from the person (a library's words) goes to the error log.
  components::SetHiddenCauseLog([log = std::weak_ptr<logging::Logger>(errorLogger)](const std::string& text) {
    // Holding the logger weakly keeps this registered callback from prolonging its life; once the
    // logger is gone, the text is dropped.
    if (auto logger = log.lock()) logger->Printf("Error mostrado en español; detalle: %s", text);
  });
}

void UI::Init(QApplication* application) {
  app = application;
  // A failed load is logged and start-up continues.
  if (!LoadToolkitTranslations(app)) {
    errorLogger->Printf("Could not load the toolkit's Spanish translations from %s",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString());
  }
  components::FitWindowsToScreen(app);
  ApplyTheme(*app, NewAppTheme(kDarkVariant));
  InitNotifier(app);
}

int UI::Run() {
  openLoginWindow();
  return app->exec();
}

}  // namespace sorlen::ui
