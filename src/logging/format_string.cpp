/*
 * Formats into a 256-byte stack buffer first; a longer text gets a second pass straight into a
 * string of the measured size.
 */
#include "logging/format_string.h"

#include <cstdarg>
#include <cstdio>

namespace sorlen::logging {

std::string FormatPrintf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The first vsnprintf uses up args, so the second pass needs this copy.
  va_copy(again, args);
  char small[256];
  const int needed = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (needed < 0) {
    va_end(again);
    return text;
  }
  // needed leaves out the closing NUL: 255 characters fit, 256 do not.
  if (static_cast<std::size_t>(needed) < sizeof small) {
    text.assign(small, static_cast<std::size_t>(needed));
  } else {
    text.resize(static_cast<std::size_t>(needed));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}

}  // namespace sorlen::logging
