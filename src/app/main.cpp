// Sorlen: start-up builds every long-lived part once, in a fixed order, and ends the process
// with one fatal line when a step that cannot be done without fails.
#include <clocale>

#include "app/backend.h"
#include "app/standard_log.h"
#include "config/load_config.h"
#include "infrastructure/database/connect.h"
#include "infrastructure/database/migrator.h"
#include "infrastructure/storage/local_storage_service.h"
#include "logging/loggers.h"

using namespace sorlen;

int main() {
  // Numbers are read and written in the C form whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");

  auto config = config::LoadConfig("");
  if (!config) app::StandardFatal("failed to load config: " + config.error().Message());

  auto loggers = logging::Init();
  if (!loggers) app::StandardFatal("failed to initialize logging: " + loggers.error().Message());
  auto& info = *loggers->info;
  auto& error = *loggers->error;
  info.Printf("Starting Sorlen ERP...");

  auto pool = infrastructure::database::Connect(base::Context::Background(), **config);
  if (!pool) error.Fatalf("failed to connect to database: %s", pool.error().Message());

  if (auto migrated = infrastructure::database::RunMigrations(**pool); !migrated) {
    error.Fatalf("failed to run migrations: %s", migrated.error().Message());
  }
  info.Printf("Database migrations applied.");

  auto storage = infrastructure::storage::NewLocalStorageService((*config)->Storage.AttachmentPath);
  if (!storage) error.Fatalf("failed to initialize storage service: %s", storage.error().Message());

  app::Backend backend = app::BuildBackend(**config, *loggers, *pool, *storage);

  // The desktop interface takes over here; until it exists start-up ends with the shutdown steps.
  backend.Shutdown();
  return 0;
}
