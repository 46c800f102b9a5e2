#pragma once

#include <string>

namespace sorlen::app {

// The start-up steps that end the process when they fail.
enum class StartupStep { Config, Logging, Database, Migrations, Storage };

// What a person reads when start-up stopped at `step`: what failed and what to do. `app_dir`
// is the per-user folder where scripts/run.sh keeps config.yaml and the program keeps its logs.
std::string StartupFailureText(StartupStep step, const std::string& app_dir);

// Ends a failed start-up with exit status 1, after its line was written. Started from a
// desktop menu nobody reads that line, so when a display is there (DISPLAY or
// WAYLAND_DISPLAY) the failure is first shown in a dialog, and the end waits for it to close.
[[noreturn]] void EndStartup(StartupStep step);

}  // namespace sorlen::app
