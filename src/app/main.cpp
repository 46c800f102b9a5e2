// Sorlen: start-up builds every long-lived part once, in a fixed order, and ends the process
// with one fatal line when a step that cannot be done without fails.
#include <clocale>

#include "app/standard_log.h"
#include "config/load_config.h"
#include "logging/loggers.h"

using namespace sorlen;

int main() {
  // Numbers are read and written in the C form whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");

  auto config = config::LoadConfig("");
  if (!config) app::StandardFatal("failed to load config: " + config.error().Message());

  auto loggers = logging::Init();
  if (!loggers) app::StandardFatal("failed to initialize logging: " + loggers.error().Message());
  loggers->info->Printf("Starting Sorlen ERP...");

  return 0;
}
