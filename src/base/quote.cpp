/*
 * Walks the text from the front and writes an escaped copy between double quotes. ASCII bytes are
 * handled singly and longer characters as whole UTF-8 sequences. A byte that begins no valid
 * sequence is escaped alone, so each pass consumes input and no text is refused.
 */
#include "base/quote.h"

#include <cstdint>

#include "base/utf8.h"

namespace sorlen::base {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHexEscape(std::string& out, char prefix, std::uint32_t value, int digits) {
  out += '\\';
  out += prefix;
  // Emits the highest hex digit first, with leading zeros: 0x1B in two digits takes shifts 4 and 0
  // and gives \x1b.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Characters that are not printed as they are although valid: C1 controls, the line and
// paragraph separators and the byte-order mark, which would hide or break a message.
bool IsInvisible(std::uint32_t code) {
  return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 || code == 0xFEFF;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  while (!text.empty()) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and be mistaken for ASCII.
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            AppendHexEscape(out, 'x', c, 2);
          } else {
            out += static_cast<char>(c);
          }
      }
      text.remove_prefix(1);
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = DecodeUtf8(text, code);
    // Dropping a single byte lets decoding resume right after it: the bytes C3 41 become \xc3
    // followed by a plain A.
    if (length == 0) {
      AppendHexEscape(out, 'x', c, 2);
      text.remove_prefix(1);
    } else {
      if (IsInvisible(code)) {
        // Four digits are enough, as the highest code in the invisible set is 0xFEFF.
        AppendHexEscape(out, 'u', code, 4);
      } else {
        out.append(text.substr(0, length));
      }
      text.remove_prefix(length);
    }
  }
  out += '"';
  return out;
}

}  // namespace sorlen::base
