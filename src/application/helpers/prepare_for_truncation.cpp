#include "application/helpers/prepare_for_truncation.h"

#include "base/utf8.h"

namespace sorlen::application::helpers {

namespace {

// ASCII bytes never occur inside a multi-byte UTF-8 sequence, so a byte loop is safe.
// It runs for every visible row of a list, hence no regular expression.
bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

std::string PrepareForTruncation(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  bool in_run = false;
  for (const char c : text) {
    if (!IsLineSpace(c)) {
      line += c;
      in_run = false;
    } else if (!in_run) {
      line += ' ';
      in_run = true;
    }
  }
  return std::string(base::TrimUnicodeSpace(line));
}

}  // namespace sorlen::application::helpers
