#include "logging/logger.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace sorlen::logging {

namespace {

std::string_view BaseName(std::string_view file) {
  const std::size_t cut = file.find_last_of("/\\");
  return cut == std::string_view::npos ? file : file.substr(cut + 1);
}

}  // namespace

Logger::Logger(Level level, std::shared_ptr<LogFile> file, int console_fd, Clock clock)
    : level_(level), file_(std::move(file)), console_fd_(console_fd), clock_(std::move(clock)) {}

void Logger::Output(const std::source_location& where, std::string_view message) {
  std::string line = level_ == Level::kError ? "ERROR\t " : "INFO\t ";
  line += base::FormatLocal(clock_(), "%Y/%m/%d %H:%M:%S ");
  if (level_ == Level::kError) {
    char number[16];
    const auto end = std::to_chars(number, number + sizeof number, where.line()).ptr;
    line += BaseName(where.file_name());
    line += ':';
    line.append(number, end);
    line += ": ";
  }
  line += message;
  if (!message.ends_with('\n')) line += '\n';

  std::lock_guard lock(mutex_);
  if (file_->Write(line)) WriteAll(console_fd_, line);
}

void Logger::ExitFailure() {
  // Like the system's exit on a fatal error: no destructors run while other tasks may still
  // use the objects; only the C streams are flushed.
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace sorlen::logging
