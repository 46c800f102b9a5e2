#pragma once

#include <optional>
#include <string>

#include "infrastructure/database/migrator.h"

namespace sorlen::app {

// The start-up steps that end the process when they fail.
enum class StartupStep { Config, Logging, Database, Migrations, Storage };

// How the program was started, for advice that fits: scripts/run.sh passes it on.
struct StartupSetting {
  // The per-user folder where scripts/run.sh keeps config.yaml and the program keeps its logs.
  std::string app_dir;
  // Started from the desktop menu's entry: scripts/run.sh ran first, and wrote what it found to
  // logs/menu-start.log.
  bool from_menu = false;
  // The scripts/run.sh that started the program, as a path.
  std::string setup_script = "scripts/run.sh";
  // scripts/run.sh found config.yaml lost beside the private database and left both as they were.
  bool config_lost = false;
};

// The setting that scripts/run.sh put in the environment: SORLEN_FROM_MENU, SORLEN_SETUP_SCRIPT
// and SORLEN_CONFIG_LOST.
StartupSetting StartupSettingFromEnvironment(const std::string& app_dir);

using infrastructure::database::MigrationFailure;

// What a person reads when start-up stopped at `step`: what failed and what to do. Failed
// migrations name, when it is known, what stopped them.
std::string StartupFailureText(StartupStep step, const StartupSetting& setting,
                               std::optional<MigrationFailure> migration = std::nullopt);

// Ends a failed start-up with exit status 1, after its line was written. Started from a
// desktop menu nobody reads that line, so when a display is there (DISPLAY or
// WAYLAND_DISPLAY) the failure is first shown in a dialog, and the end waits for it to close.
// The process ends without running destructors: the pool's own thread may still be opening a
// connection, and the log lines are written already.
[[noreturn]] void EndStartup(StartupStep step, std::optional<MigrationFailure> migration = std::nullopt);

}  // namespace sorlen::app
