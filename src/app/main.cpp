// Sorlen: start-up builds every long-lived part once, in a fixed order, and ends the process
// with one fatal line (and, on a desktop, a dialog) when a step that cannot be done without fails. Then the desktop runs
// until the person quits, and the shutdown steps follow.
#include <QApplication>
#include <QIcon>
#include <clocale>

#include "app/app_metadata.h"
#include "app/backend.h"
#include "app/make_services.h"
#include "app/standard_log.h"
#include "app/startup_failure.h"
#include "config/load_config.h"
#include "infrastructure/database/connect.h"
#include "infrastructure/database/migrator.h"
#include "infrastructure/storage/local_storage_service.h"
#include "logging/loggers.h"
#include "ui/app_theme.h"
#include "ui/ui.h"

using namespace sorlen;

namespace {

void RegisterMetadata() {
  QCoreApplication::setApplicationName(QString::fromUtf8(app::kMetadata.Name));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(app::kMetadata.Version));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(app::kApplicationID));
}

}  // namespace

int main() {
  RegisterMetadata();
  // Numbers are read and written in the C form whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");

  auto config = config::LoadConfig("");
  if (!config) {
    app::StandardLog("failed to load config: " + config.error().Message());
    app::EndStartup(app::StartupStep::Config);
  }

  auto loggers = logging::Init();
  if (!loggers) {
    app::StandardLog("failed to initialize logging: " + loggers.error().Message());
    app::EndStartup(app::StartupStep::Logging);
  }
  auto& info = *loggers->info;
  auto& error = *loggers->error;
  info.Printf("Starting Sorlen ERP...");

  auto pool = infrastructure::database::Connect(base::Context::Background(), **config);
  if (!pool) {
    error.Printf("failed to connect to database: %s", pool.error().Message());
    app::EndStartup(app::StartupStep::Database);
  }

  infrastructure::database::MigrationOptions migration;
  migration.warn = [&error](const std::string& warning) { error.Printf("database migration: %s", warning); };
  if (auto migrated = infrastructure::database::RunMigrations(**pool, migration); !migrated) {
    error.Printf("failed to run migrations: %s", migrated.error().Message());
    app::EndStartup(app::StartupStep::Migrations, infrastructure::database::ClassifyMigrationFailure(migrated.error()));
  }
  info.Printf("Database migrations applied.");

  auto storage = infrastructure::storage::NewLocalStorageService((*config)->Storage.AttachmentPath);
  if (!storage) {
    error.Printf("failed to initialize storage service: %s", storage.error().Message());
    app::EndStartup(app::StartupStep::Storage);
  }

  app::Backend backend = app::BuildBackend(**config, *loggers, *pool, *storage);

  // The program reads no arguments, so none reach the toolkit either.
  int argc = 1;
  char name[] = "sorlen";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // the toolkit has just applied the user's locale
  application.setWindowIcon(QIcon(QString::fromUtf8(app::kMetadata.Icon)));
  application.setProperty("applicationId", QString::fromUtf8(app::kMetadata.ID));
  application.setProperty("buildNumber", app::kMetadata.Build);
  application.setProperty("release", app::kMetadata.Release);
  ui::ApplyTheme(application, ui::NewAppTheme(ui::kDarkVariant));

  ui::UI desktop(app::MakeServices(backend), loggers->info, loggers->error);
  desktop.Init(&application);
  info.Printf("Main Window created.");
  info.Printf("Starting UI Loop...");
  const int status = desktop.Run();

  backend.Shutdown();
  return status;
}
