#pragma once

#include <filesystem>

#include "base/error.h"

namespace sorlen::config {

// The operating system's per-user configuration folder: $XDG_CONFIG_HOME when it is set and
// absolute, else $HOME/.config (on Windows %AppData%). Fails when the environment names none.
base::Result<std::filesystem::path> UserConfigDir();

// The program's own per-user folder, UserConfigDir() plus "Sorlen", which holds the logs and
// the attachments. Fails like UserConfigDir, with its error unchanged.
base::Result<std::filesystem::path> UserAppDir();

}  // namespace sorlen::config
