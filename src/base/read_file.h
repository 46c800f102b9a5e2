#pragma once

#include <filesystem>
#include <string>

#include "base/error.h"

namespace sorlen::base {

// The whole file as bytes. Errors: "open <path>: <reason>", "read <path>: <reason>"
// (a folder opens but fails to read).
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace sorlen::base
