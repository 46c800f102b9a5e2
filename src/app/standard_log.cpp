/*
 * Prefixes the message with a local timestamp, adds a line feed when it lacks one, and writes it
 * straight to standard error.
 */
#include "app/standard_log.h"

#include <unistd.h>

#include <string>

#include "base/clock.h"

namespace sorlen::app {

void StandardLog(std::string_view message) {
  std::string line = base::FormatLocal(base::Now(), "%Y/%m/%d %H:%M:%S ");
  line += message;
  if (line.empty() || line.back() != '\n') line += '\n';
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace sorlen::app
