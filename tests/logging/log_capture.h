#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "base/clock.h"
#include "logging/log_file.h"
#include "support/test_env.h"

namespace sorlen::logging {

// A local wall time as the loggers' clock gives it.
inline base::Timestamp LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
}

// A day file and a console stream, both plain files in a private folder, for loggers under test.
class Sinks {
 public:
  Sinks()
      : file_(*LogFile::OpenAppend(dir_.Path() / "day")),
        console_(::open((dir_.Path() / "console").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {}
  ~Sinks() { ::close(console_); }
  Sinks(const Sinks&) = delete;
  Sinks& operator=(const Sinks&) = delete;

  const std::filesystem::path& Dir() const { return dir_.Path(); }
  const std::shared_ptr<LogFile>& File() const { return file_; }
  int Console() const { return console_; }
  std::string FileText() const { return testing::ReadFile(dir_.Path() / "day"); }
  std::string ConsoleText() const { return testing::ReadFile(dir_.Path() / "console"); }

 private:
  testing::TempDir dir_;
  std::shared_ptr<LogFile> file_;
  int console_;
};

// Sends a standard descriptor into a file for the object's lifetime.
class CapturedFd {
 public:
  explicit CapturedFd(int fd) : fd_(fd), saved_(::dup(fd)) {
    const int target = ::open((dir_.Path() / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(target, fd_);
    ::close(target);
  }
  ~CapturedFd() { Restore(); }
  CapturedFd(const CapturedFd&) = delete;
  CapturedFd& operator=(const CapturedFd&) = delete;

  // Puts the descriptor back and gives what was written meanwhile.
  std::string Restore() {
    if (saved_ >= 0) {
      ::dup2(saved_, fd_);
      ::close(saved_);
      saved_ = -1;
    }
    return testing::ReadFile(dir_.Path() / "out");
  }

 private:
  testing::TempDir dir_;
  int fd_;
  int saved_;
};

}  // namespace sorlen::logging
