#pragma once

#include <filesystem>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace sorlen::application::service {

// Creates the new file "<prefix><six letters or digits><suffix>" in `dir`, exclusively and
// readable by its owner only (0600), so no other user can read or replace what goes in it.
// Prefix and suffix must be plain name parts (no "/", no NUL). Errors:
// "create temporary file in <dir>: <reason>".
base::Result<std::filesystem::path> CreatePrivateTempFile(const std::filesystem::path& dir, std::string_view prefix,
                                                          std::string_view suffix);

// The same file holding `content`. A failed write or close removes the file and fails with
// "write <path>: <reason>".
base::Result<std::filesystem::path> WritePrivateTempFile(const std::filesystem::path& dir, std::string_view prefix,
                                                         std::string_view suffix, std::string_view content);

// Deletes a file when it goes out of scope, unless told to keep it; a failed deletion is
// ignored.
class FileRemover {
 public:
  explicit FileRemover(std::filesystem::path path) : path_(std::move(path)) {}
  ~FileRemover();
  FileRemover(const FileRemover&) = delete;
  FileRemover& operator=(const FileRemover&) = delete;

  void Keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

}  // namespace sorlen::application::service
