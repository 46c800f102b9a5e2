#pragma once

#include <filesystem>
#include <memory>

#include "base/error.h"
#include "logging/logger.h"

namespace sorlen::logging {

// The program's two logs, built once at start-up and shared by every task.
struct Loggers {
  std::shared_ptr<Logger> info;   // to the day file and standard output
  std::shared_ptr<Logger> error;  // to the day file and standard error, with the caller's position
};

// The loggers over the day file in the per-user folder "Sorlen/logs". Errors are the
// operating system's, unchanged: no per-user folder, the folder or the file cannot be made.
base::Result<Loggers> Init();

// The same over the file named by the clock's local date (2026-02-10) in folder, created with
// its parents (mode 0755) when missing. The file stays the start-up day's for the whole run.
base::Result<Loggers> InitInFolder(const std::filesystem::path& folder, Logger::Clock clock = base::Now);

}  // namespace sorlen::logging
