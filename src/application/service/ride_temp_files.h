#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"

namespace sorlen::application::service {

// A new private, empty RIDE file "ride-<access key>-<random>.pdf" in `dir`. A key that is
// not all digits is refused: it becomes part of a file name.
base::Result<std::filesystem::path> CreateRideTempFile(const std::filesystem::path& dir, std::string_view access_key);

// True for the names CreateRideTempFile gives: "ride-", digits, "-", six letters or
// digits, ".pdf" (lower case).
bool IsRideTempFileName(std::string_view name);

// One clean-up pass over `dir`: deletes the RIDE files left by earlier runs whose
// modification time lies more than 24 hours before `now`. Only regular files (links are
// not followed) with a RIDE file name, owned by this process's user and private to it are
// touched, so files of other users or programs in a shared folder stay. An unreadable
// folder or entry and failed deletions are skipped silently.
void RemoveOldRideFiles(const std::filesystem::path& dir, base::Timestamp now);

}  // namespace sorlen::application::service
