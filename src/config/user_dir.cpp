#include "config/user_dir.h"

#include <cstdlib>
#include <string>

namespace sorlen::config {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "Sorlen";

#ifndef _WIN32
// An unset variable and an empty one mean the same: nothing to use.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}
#endif

}  // namespace

base::Result<fs::path> UserConfigDir() {
#ifdef _WIN32
  // The wide form keeps user names outside the ANSI code page intact.
  const wchar_t* app_data = _wgetenv(L"AppData");
  if (app_data == nullptr || *app_data == L'\0') {
    return base::Fail("%AppData% is not defined", base::ErrorKind::NotFound);
  }
  return fs::path(app_data);
#else
  // A relative $XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
  const std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return fs::path(xdg);
  const std::string home = Env("HOME");
  if (home.empty()) {
    return base::Fail("neither $XDG_CONFIG_HOME nor $HOME are defined", base::ErrorKind::NotFound);
  }
  return fs::path(home) / ".config";
#endif
}

base::Result<fs::path> UserAppDir() {
  auto dir = UserConfigDir();
  if (!dir) return base::Fail(dir.error());
  return *dir / kAppFolder;
}

}  // namespace sorlen::config
