#pragma once

#include <functional>
#include <locale>
#include <memory>
#include <mutex>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "logging/format_string.h"
#include "logging/log_file.h"

namespace sorlen::logging {

namespace format_detail {

// A value's stream text, never in the user's locale.
template <typename T>
std::string ToText(const T& value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

}  // namespace format_detail

// The first value of a Println, which also takes the position of the statement that logged.
struct FirstValue {
  std::string text;
  std::source_location where;

  template <typename T>
  FirstValue(const T& value, std::source_location caller = std::source_location::current())
      : text(format_detail::ToText(value)), where(caller) {}
};

// One of the two logs. A line is the level's prefix ("INFO\t " or "ERROR\t "), the local date
// and time ("2026/02/10 14:03:22 "), for the error log the caller's "file.cpp:42: ", then the
// message and a line feed unless it ends with one. Each line goes out whole, first to the
// shared day file and then to the console stream; when the file write fails the console is
// skipped. Lines of one logger never interleave; write failures are not reported.
class Logger {
 public:
  enum class Level { kInfo, kError };
  using Clock = std::function<base::Timestamp()>;

  // console_fd is standard output or standard error in the program; it is not closed.
  Logger(Level level, std::shared_ptr<LogFile> file, int console_fd, Clock clock = base::Now);

  // A printf pattern, checked against its arguments when the program is built; a std::string
  // may stand for %s.
  template <typename... Args>
  void Printf(FormatString<Args...> format, const Args&... args) {
    Output(format.where, FormatPrintf(format.text, format_detail::PrintfArg(args)...));
  }

  // The values' stream texts joined by blanks and ended by a line feed.
  template <typename... Rest>
  void Println(FirstValue first, const Rest&... rest) {
    std::string line = std::move(first.text);
    ((line += ' ', line += format_detail::ToText(rest)), ...);
    line += '\n';
    Output(first.where, line);
  }

  // For failures that leave the program nothing to do: writes the line, then ends the
  // process with status 1 at once.
  template <typename... Args>
  [[noreturn]] void Fatalf(FormatString<Args...> format, const Args&... args) {
    Printf<Args...>(format, args...);
    ExitFailure();
  }

 private:
  void Output(const std::source_location& where, std::string_view message);
  [[noreturn]] static void ExitFailure();

  const Level level_;
  const std::shared_ptr<LogFile> file_;
  const int console_fd_;
  const Clock clock_;
  std::mutex mutex_;
};

}  // namespace sorlen::logging
