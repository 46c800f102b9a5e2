#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace sorlen::config {

// The folders searched for the configuration file, in order: path (when not empty), ".",
// "./config" and the machine-wide folder, each made absolute against the working directory
// at the time of the call; a folder listed twice is kept once.
std::vector<std::filesystem::path> SearchFolders(std::string_view path);

// The first existing regular file named "config" with one of the known extensions, or bare,
// in the first folder that holds one. Fails with "Config File "config" Not Found in "[...]"".
base::Result<std::filesystem::path> FindConfigFile(const std::vector<std::filesystem::path>& folders);

}  // namespace sorlen::config
