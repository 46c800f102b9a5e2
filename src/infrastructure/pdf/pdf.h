#pragma once

#include <filesystem>
#include <string>

#include "base/error.h"

namespace sorlen::infrastructure::pdf {

// A generated document, held in memory until it is saved.
class Pdf {
 public:
  Pdf(std::string bytes, int page_count) : bytes_(std::move(bytes)), page_count_(page_count) {}

  const std::string& Bytes() const { return bytes_; }
  int PageCount() const { return page_count_; }

  // Replaces the file's content in place, so a file the caller created (with its own
  // permissions) keeps them. Any failure to write or close the file is an error.
  base::Status Save(const std::filesystem::path& path) const;

 private:
  std::string bytes_;
  int page_count_;
};

}  // namespace sorlen::infrastructure::pdf
