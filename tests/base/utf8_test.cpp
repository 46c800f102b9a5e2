/*
 * Checks the UTF-8 helpers on valid, broken and unusual text: decoding one sequence, counting code
 * points and trimming white space. Broken bytes are never an exception here; each function has a
 * defined answer for them. Failure messages pass through Quote, which keeps such bytes readable.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include "base/quote.h"

namespace sorlen::base {
namespace {

TEST(Utf8Test, DecodesOneSequence) {
  struct Case {
    std::string_view text;
    std::size_t length;
    std::uint32_t code;
  };
  // A length of 0 means that nothing could be decoded, be it for empty input or for an invalid
  // sequence.
  const Case kCases[] = {
      {"a", 1, 'a'},
      {"ñx", 2, 0xF1},
      {"\u3000", 3, 0x3000},
      {"😀", 4, 0x1F600},
      {"", 0, 0},
      {"\xc3", 0, 0},               // cut short
      {"\xc0\xaf", 0, 0},           // overlong
      {"\xed\xa0\x80", 0, 0},       // surrogate
      {"\xf4\x90\x80\x80", 0, 0},   // beyond U+10FFFF
      {"\x80", 0, 0},               // continuation byte first
  };
  for (const auto& c : kCases) {
    std::uint32_t code = 0;
    EXPECT_EQ(DecodeUtf8(c.text, code), c.length) << Quote(c.text);
    if (c.length != 0) {
      EXPECT_EQ(code, c.code) << Quote(c.text);
    }
  }
}

TEST(Utf8Test, CountsCodePoints) {
  struct Case {
    std::string_view text;
    std::size_t want;
  };
  // Each invalid byte counts as one, so a, ff, fe and b make 4. That literal is split because the
  // hex escape would otherwise take in the b as another digit.
  const Case kCases[] = {
      {"", 0}, {"abc", 3}, {"Ñoñ", 3}, {"😀a", 2}, {"a\xff\xfe" "b", 4}, {"\xe2\x82", 2},
  };
  for (const auto& c : kCases) EXPECT_EQ(CountCodePoints(c.text), c.want) << Quote(c.text);
}

TEST(Utf8Test, TrimsUnicodeWhiteSpace) {
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  // Only the ends are trimmed; blanks between other characters stay. U+180E is kept just like the
  // zero-width space.
  const Case kCases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"  a b  ", "a b"},
      {"\u00a0\u0085x\u3000\u2028", "x"},
      {"\u1680\u2000\u200a\u2029\u202f\u205f y \u2009", "y"},
      {"\u200bz\u200b", "\u200bz\u200b"},  // zero-width space is no white space
      {"\u180ez", "\u180ez"},
      {" \xff ", "\xff"},                  // an invalid byte is kept
      {" ñ ", "ñ"},
  };
  for (const auto& c : kCases) EXPECT_EQ(TrimUnicodeSpace(c.text), c.want) << Quote(c.text);
}

}  // namespace
}  // namespace sorlen::base
