#pragma once

#include <filesystem>

#include "base/error.h"

namespace sorlen::base {

// A folder of the person's books (logs, attachments), kept from other local accounts: missing
// folders of the path are made with mode 0700, and the folder itself and the files in it lose
// every right of group and others (earlier versions made them 0755 and 0644). Fails with
// "mkdir <path>: <reason>" when a folder cannot be made.
Status MakePrivateFolder(const std::filesystem::path& folder);

// The mode of a file in such a folder.
inline constexpr unsigned kPrivateFileMode = 0600;

}  // namespace sorlen::base
