#include "logging/loggers.h"

#include <cerrno>
#include <system_error>

#include "config/user_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace sorlen::logging {

namespace fs = std::filesystem;

namespace {

// The same descriptors in POSIX and in the Windows C runtime.
constexpr int kStdout = 1;
constexpr int kStderr = 2;

base::Error FolderError(const fs::path& folder, const std::string& reason) {
  return base::Error("mkdir " + folder.string() + ": " + reason);
}

// Every missing folder of the path, each with mode 0755 less the umask (the standard library
// would use 0777).
base::Status MakeFolders(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
#ifdef _WIN32
  fs::create_directories(folder, ec);
  if (ec) return base::Fail(FolderError(folder, ec.message()));
#else
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0755) == 0) continue;
    const int code = errno;
    if (code != EEXIST) return base::Fail(FolderError(partial, std::generic_category().message(code)));
    if (!fs::is_directory(partial, ec)) return base::Fail(FolderError(partial, std::generic_category().message(ENOTDIR)));
  }
#endif
  return {};
}

}  // namespace

base::Result<Loggers> Init() {
  auto app_dir = config::UserAppDir();
  if (!app_dir) return base::Fail(app_dir.error());
  return InitInFolder(*app_dir / "logs");
}

base::Result<Loggers> InitInFolder(const fs::path& folder, Logger::Clock clock) {
  if (auto made = MakeFolders(folder); !made) return base::Fail(made.error());
  auto file = LogFile::OpenAppend(folder / base::FormatLocal(clock(), "%Y-%m-%d"));
  if (!file) return base::Fail(file.error());
  return Loggers{
      .info = std::make_shared<Logger>(Logger::Level::kInfo, *file, kStdout, clock),
      .error = std::make_shared<Logger>(Logger::Level::kError, *file, kStderr, clock),
  };
}

}  // namespace sorlen::logging
