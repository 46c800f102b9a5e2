/*
 * Builds XML by appending to one string. XmlWriter leaves a start tag open until the next Start,
 * End or Element call, so that attributes can still be added, and text and attribute values both
 * pass through AppendEscaped. That function decodes UTF-8 one character at a time to decide what
 * is copied, turned into a reference or replaced.
 */
#include "sri/xml_writer.h"

#include <cstdint>

namespace sorlen::sri {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Decodes one UTF-8 sequence at the start of text; width 0 marks a malformed one
// (overlong, surrogate, out of range, cut short), of which one byte is consumed.
struct Rune {
  char32_t value;
  std::size_t width;
};

// Needs non-empty text, as it reads the first byte unconditionally. For E2 82 AC the lead gives 2,
// then 0x82, then 0x20AC, returned with width 3.
Rune DecodeRune(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  // Lead bytes that can start a sequence: the width and the smallest value it may carry.
  std::size_t width = 0;
  char32_t minimum = 0;
  // C0 and C1 are left out because they could only start overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    width = 2;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    width = 3;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    width = 4;
    minimum = 0x10000;
  } else {
    return {0, 0};
  }
  // Strips the length marker from the lead byte: the mask is 0x1F, 0x0F or 0x07 for widths 2, 3
  // and 4.
  char32_t value = lead & (0x7F >> width);
  if (text.size() < width) return {0, 0};
  for (std::size_t i = 1; i < width; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 0};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Catches what the lead byte alone can't: E0 80 80 decodes to 0 (overlong), ED A0 80 to 0xD800
  // (surrogate), F4 90 80 80 to 0x110000.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
  return {value, width};
}

bool IsXmlChar(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const Rune rune = DecodeRune(text.substr(i));
    // Advancing at least one byte keeps the loop moving. A sequence cut to E2 82 yields two
    // replacements, one for each byte.
    const std::size_t width = rune.width == 0 ? 1 : rune.width;
    switch (rune.width == 0 ? char32_t{0xFFFD} : rune.value) {
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\t': out += "&#x9;"; break;
      case '\n': out += "&#xA;"; break;
      case '\r': out += "&#xD;"; break;
      default:
        // Well-formed characters can land here too, such as the control character 0x01. A genuine
        // U+FFFD is allowed and copied as it is.
        if (rune.width == 0 || !IsXmlChar(rune.value)) {
          out += kReplacement;
        } else {
          out += text.substr(i, width);
        }
    }
    i += width;
  }
}

void XmlWriter::Start(std::string_view name) {
  // Finishes the parent's start tag, if still open, before the child begins.
  CloseStartTag();
  out_ += '<';
  out_ += name;
  startTagOpen_ = true;
}

void XmlWriter::Attribute(std::string_view name, std::string_view value) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  AppendEscaped(out_, value);
  out_ += '"';
}

// No stack of open elements is kept, so the caller must pass names in the right nesting order.
// Start("a") then End("a") gives <a></a>.
void XmlWriter::End(std::string_view name) {
  CloseStartTag();
  out_ += "</";
  out_ += name;
  out_ += '>';
}

void XmlWriter::Element(std::string_view name, std::string_view text) {
  Start(name);
  CloseStartTag();
  AppendEscaped(out_, text);
  End(name);
}

std::string XmlWriter::Take() && { return std::move(out_); }

void XmlWriter::CloseStartTag() {
  if (!startTagOpen_) return;
  out_ += '>';
  startTagOpen_ = false;
}

}  // namespace sorlen::sri
