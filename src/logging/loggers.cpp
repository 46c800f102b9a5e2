/*
 * Builds the two loggers over one append-mode file. Init finds the per-user folder and passes its
 * logs subfolder to InitInFolder, which makes the folder before opening the file in it; the first
 * step that fails ends the work with its error.
 */
#include "logging/loggers.h"

#include "base/private_folder.h"
#include "config/user_dir.h"

namespace sorlen::logging {

namespace fs = std::filesystem;

namespace {

// The same descriptors in POSIX and in the Windows C runtime.
constexpr int kStdout = 1;
constexpr int kStderr = 2;

}  // namespace

base::Result<Loggers> Init() {
  auto app_dir = config::UserAppDir();
  if (!app_dir) return base::Fail(app_dir.error());
  return InitInFolder(*app_dir / "logs");
}

base::Result<Loggers> InitInFolder(const fs::path& folder, Logger::Clock clock) {
  if (auto made = base::MakePrivateFolder(folder); !made) return base::Fail(made.error());
  auto file = LogFile::OpenAppend(folder / base::FormatLocal(clock(), "%Y-%m-%d"));
  if (!file) return base::Fail(file.error());
  // Both loggers are built from the one opened file and the same clock, and differ only in level
  // and console descriptor.
  return Loggers{
      .info = std::make_shared<Logger>(Logger::Level::kInfo, *file, kStdout, clock),
      .error = std::make_shared<Logger>(Logger::Level::kError, *file, kStderr, clock),
  };
}

}  // namespace sorlen::logging
