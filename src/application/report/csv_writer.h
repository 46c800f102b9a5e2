#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/report/output_file.h"
#include "base/error.h"

namespace sorlen::application::report {

// Writes CSV records to a file through one buffer of 4096 bytes, so a report is never held
// in memory as a whole. A write fails only when the buffer goes to the file; after a
// failure every later write and flush gives the same error.
class CsvWriter {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit CsvWriter(OutputFile& file) : file_(file) {}

  base::Status Write(const std::vector<std::string>& fields);
  // Writes the records and then flushes them to the file.
  base::Status WriteAll(const std::vector<std::vector<std::string>>& records);
  base::Status Flush();

 private:
  base::Status Put(std::string_view bytes);

  OutputFile& file_;
  std::array<char, kBufferSize> buffer_{};
  std::size_t used_ = 0;
  std::optional<base::Error> error_;
};

}  // namespace sorlen::application::report
