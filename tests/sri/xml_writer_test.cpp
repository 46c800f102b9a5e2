/*
 * Checks the exact bytes produced by AppendEscaped and by XmlWriter, which escapes both attribute
 * values and element text.
 */
#include "sri/xml_writer.h"

#include <gtest/gtest.h>

namespace sorlen::sri {
namespace {

TEST(AppendEscaped, WritesTheReceiptEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  // Each byte that cannot be decoded gives its own U+FFFD, so the three-byte surrogate gives
  // three, while U+FFFE is decoded as one character and gives one. The NUL case passes its length,
  // 3, because construction from a plain literal would stop after the a.
  const Case kCases[] = {
      {"ampersand", "A & B", "A &amp; B"},
      {"angle brackets", "<b>", "&lt;b&gt;"},
      {"quotation mark", "\"x\"", "&#34;x&#34;"},
      {"apostrophe", "O'Brien", "O&#39;Brien"},
      {"tab", "a\tb", "a&#x9;b"},
      {"line feed", "a\nb", "a&#xA;b"},
      {"carriage return", "a\r\nb", "a&#xD;&#xA;b"},
      {"accented letters stay UTF-8", "Señor Ávila ü", "Señor Ávila ü"},
      {"four-byte character stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"control character", std::string("a\x01z"), "a" + fffd + "z"},
      {"NUL", std::string("a\0z", 3), "a" + fffd + "z"},
      {"stray byte", "a\xFFz", "a" + fffd + "z"},
      {"cut-short sequence", "a\xC3", "a" + fffd},
      {"overlong slash, one per byte", "\xC0\xAF", fffd + fffd},
      {"surrogate, one per byte", "\xED\xA0\x80", fffd + fffd + fffd},
      {"non-character U+FFFE", "\xEF\xBF\xBE", fffd},
      {"U+FFFD itself stays", fffd, fffd},
      {"DEL is a character XML allows", "\x7F", "\x7F"},
      {"empty", "", ""},
  };
  for (const auto& c : kCases) {
    std::string out;
    AppendEscaped(out, c.text);
    EXPECT_EQ(out, c.want) << c.name;
  }
}

TEST(XmlWriter, NoWhitespaceAndLongFormEmptyElements) {
  XmlWriter writer;
  writer.Start("root");
  writer.Attribute("id", "a\"b");
  writer.Element("empty", "");
  writer.Start("block");
  writer.End("block");
  writer.Element("text", "x<y");
  writer.End("root");
  // Take is called on an rvalue, so writer should not be used afterwards. An Element with empty
  // text and a Start directly followed by End give the same long form.
  EXPECT_EQ(std::move(writer).Take(),
            "<root id=\"a&#34;b\"><empty></empty><block></block><text>x&lt;y</text></root>");
}

}  // namespace
}  // namespace sorlen::sri
