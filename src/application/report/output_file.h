#pragma once

#include <filesystem>
#include <string_view>

#include "base/error.h"

namespace sorlen::application::report {

// A report file opened for writing (created, or truncated when it exists). Every write is
// carried out whole, and the close is checked: a full disk or a delayed write error must
// fail the report, not pass as success. Failures read "no se pudo crear el archivo <path>: <the
// system's reason in Spanish>" (or "escribir", "terminar de escribir"), the system's words below.
class OutputFile {
 public:
  static base::Result<OutputFile> Create(const std::filesystem::path& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // closes without looking when Close was not called

  base::Status Write(std::string_view bytes);
  // Closes the file; later calls do nothing.
  base::Status Close();

 private:
  OutputFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

// Creates or truncates the file at `path` and writes `bytes` into it.
base::Status WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace sorlen::application::report
