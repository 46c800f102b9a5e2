#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "base/error.h"

namespace sorlen::logging {

// The day's log file: one descriptor opened for appending and shared by both loggers, so
// each line lands whole at the end whoever writes it.
class LogFile {
 public:
  // Opens (creating with mode 0666, less the umask) for appending. Fails with
  // "open <path>: <reason>".
  static base::Result<std::shared_ptr<LogFile>> OpenAppend(const std::filesystem::path& path);

  // Takes ownership of an open descriptor.
  explicit LogFile(int fd);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool Write(std::string_view data) const;

 private:
  int fd_;
};

// Writes all of data to a descriptor: one write call unless the system takes only part of
// it. False when a write fails.
bool WriteAll(int fd, std::string_view data);

}  // namespace sorlen::logging
