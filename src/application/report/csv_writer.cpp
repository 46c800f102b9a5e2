/*
 * Collects encoded records in a fixed buffer and passes them to the file when it fills or on
 * Flush, remembering the first error.
 */
#include "application/report/csv_writer.h"

#include <algorithm>

#include "application/report/csv_record.h"

namespace sorlen::application::report {

base::Status CsvWriter::Write(const std::vector<std::string>& fields) { return Put(EncodeCsvRecord(fields)); }

base::Status CsvWriter::WriteAll(const std::vector<std::vector<std::string>>& records) {
  for (const auto& record : records) {
    if (auto ok = Write(record); !ok) return ok;
  }
  return Flush();
}

base::Status CsvWriter::Flush() {
  if (error_) return std::unexpected(*error_);
  if (used_ == 0) return {};
  auto written = file_.Write(std::string_view(buffer_.data(), used_));
  // The buffer counts as empty even after a failed write; the stored error then blocks later
  // calls.
  used_ = 0;
  if (!written) error_ = written.error();
  return written;
}

base::Status CsvWriter::Put(std::string_view bytes) {
  if (error_) return std::unexpected(*error_);
  // With 4000 bytes used and 200 to add, 96 fill the buffer, it is flushed, and 104 start the next
  // one. An exact fit stays buffered.
  while (bytes.size() > kBufferSize - used_) {
    const std::size_t n = kBufferSize - used_;
    std::copy_n(bytes.data(), n, buffer_.data() + used_);
    used_ = kBufferSize;
    bytes.remove_prefix(n);
    if (auto flushed = Flush(); !flushed) return flushed;
  }
  std::copy_n(bytes.data(), bytes.size(), buffer_.data() + used_);
  used_ += bytes.size();
  return {};
}

}  // namespace sorlen::application::report
