/*
 * Encodes fields as CSV lines and shields user text from being run as a formula. The two jobs are
 * separate: a caller passes user text through CsvText first, and EncodeCsvRecord then decides on
 * quotes for the resulting field.
 */
#include "application/report/csv_record.h"

#include <cstdint>

namespace sorlen::application::report {

namespace {

// The code point at the start of a UTF-8 text, or nothing usable (0xFFFD) when the
// bytes there are not a valid sequence.
char32_t FirstCodePoint(std::string_view text) {
  constexpr char32_t kInvalid = 0xFFFD;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // The text must not be empty; NeedsQuotes returns earlier for an empty field.
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return lead;
  std::size_t length = 0;
  char32_t value = 0;
  // The lead byte gives the length and the top bits, and each later byte adds six. For C2 A0 the
  // value starts as 2, and 2 * 64 + 0x20 gives 0xA0, the no-break space.
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return kInvalid;
  }
  if (text.size() < length) return kInvalid;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return kInvalid;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  return value;
}

// White space as Unicode defines it (the Zs category and the control blanks).
bool IsWhiteSpace(char32_t c) {
  switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  // In PostgreSQL's COPY, a bare \. can mark the end of the data.
  if (field == "\\.") return true;
  if (field.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  return IsWhiteSpace(FirstCodePoint(field));
}

void AppendField(std::string& line, std::string_view field) {
  if (!NeedsQuotes(field)) {
    line += field;
    return;
  }
  line += '"';
  for (const char c : field) {
    // The extra quote comes before the original, so a"b is written as "a""b".
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace

std::string EncodeCsvRecord(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    AppendField(line, fields[i]);
  }
  line += '\n';
  return line;
}

std::string CsvText(std::string_view text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    return "'" + std::string(text);
  }
  return std::string(text);
}

}  // namespace sorlen::application::report
