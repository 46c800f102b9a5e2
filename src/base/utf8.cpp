#include "base/utf8.h"

namespace sorlen::base {

namespace {

// The code points with the Unicode White_Space property.
bool IsUnicodeSpace(std::uint32_t code) {
  switch (code) {
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return (code >= 0x09 && code <= 0x0D) || (code >= 0x2000 && code <= 0x200A);
  }
}

struct Character {
  std::size_t length;
  bool space;
};

// The character at the start of a non-empty text; an invalid byte is a character of its
// own that is never white space.
Character FirstCharacter(std::string_view text) {
  std::uint32_t code = 0;
  const std::size_t length = DecodeUtf8(text, code);
  if (length == 0) return {1, false};
  return {length, IsUnicodeSpace(code)};
}

}  // namespace

std::size_t DecodeUtf8(std::string_view text, std::uint32_t& code) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::size_t CountCodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += FirstCharacter(text.substr(pos)).length) ++count;
  return count;
}

std::string_view TrimUnicodeSpace(std::string_view text) {
  // Decoding runs forwards only, so the end is the end of the last character that is not space.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Character c = FirstCharacter(text.substr(pos));
    if (!c.space) {
      if (begin == text.size()) begin = pos;
      end = pos + c.length;
    }
    pos += c.length;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace sorlen::base
