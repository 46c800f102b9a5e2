#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/error.h"

namespace sorlen::application::report {

// A report file, written beside its target under a hidden temporary name and moved into place
// by Commit only once every byte is written, on the disk and the file closed. A failure, or an
// object dropped without Commit, removes the temporary file: no partial report is left behind
// and a file already at the target stays as it was. A target that exists and is no regular
// file (a device, a pipe) is written in place. A target that is a link keeps its link: the file
// it points to is replaced.
//
// Failures read "no se pudo crear el archivo <path>: <the system's reason in Spanish>" (or
// "escribir", "terminar de escribir", "guardar"), always naming the target, the system's words
// below for the log.
class OutputFile {
 public:
  static base::Result<OutputFile> Create(const std::filesystem::path& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards the file when Commit did not succeed

  base::Status Write(std::string_view bytes);
  // Closes the file and moves it into place. After a failure, here or in Write, the file is
  // gone and every later call gives that failure.
  base::Status Commit();

 private:
  OutputFile(int fd, std::filesystem::path target, std::filesystem::path final_path, std::filesystem::path written)
      : fd_(fd), target_(std::move(target)), final_(std::move(final_path)), written_(std::move(written)) {}
  void Discard();
  // Keeps the failure for every later call and discards the file.
  base::Status Fail(const char* what, int error);

  int fd_ = -1;
  std::filesystem::path target_;   // the path as the caller gave it, for the messages
  std::filesystem::path final_;    // where the file goes: the target, or the file its link names
  std::filesystem::path written_;  // the temporary file; empty when writing in place
  std::optional<base::Error> failure_;
};

// Writes `bytes` as the whole file at `path`, as an OutputFile does.
base::Status WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace sorlen::application::report
