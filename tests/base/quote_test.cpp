#include "base/quote.h"

#include <gtest/gtest.h>

namespace sorlen::base {
namespace {

TEST(QuoteTest, EscapesLikeGoQuote) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  // The length 7 is given by hand because a view made from the bare literal would end at the NUL.
  const Case kCases[] = {
      {"", R"("")"},
      {"config", R"("config")"},
      {R"(C:\ProgramData\Sorlen\config)", R"("C:\\ProgramData\\Sorlen\\config")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {"a\tb\nc\rd\ae\bf\fg\vh", R"("a\tb\nc\rd\ae\bf\fg\vh")"},
      {std::string_view("nul\0x\x1b\x7f", 7), R"("nul\x00x\x1b\x7f")"},
      {"año ✓ 😀", "\"año ✓ 😀\""},
      {"bad \xff byte \xc3", R"("bad \xff byte \xc3")"},
      {"overlong \xc0\xaf", R"("overlong \xc0\xaf")"},
      {"surrogate \xed\xa0\x80", R"("surrogate \xed\xa0\x80")"},
      {"c1 \xc2\x85 sep \xe2\x80\xa8 bom \xef\xbb\xbf", R"("c1 \u0085 sep \u2028 bom \ufeff")"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Quote(c.text), c.want) << c.want;
}

}  // namespace
}  // namespace sorlen::base
