#include "application/helpers/prepare_for_truncation.h"

#include <gtest/gtest.h>

namespace sorlen::application::helpers {
namespace {

TEST(PrepareForTruncationTest, MakesOneTrimmedLine) {
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case kCases[] = {
      {"  Pago\nde\tluz", "Pago de luz"},
      {"  Pago  de\n\tluz  ", "Pago de luz"},
      {"Pago\r\n\f de luz", "Pago de luz"},
      {" \t\n\r\f ", ""},
      {"", ""},
      {"Pago de luz", "Pago de luz"},
      {"año\t\tñandú", "año ñandú"},
      // Only the five ASCII blanks collapse; other white space stays inside but is trimmed at the ends.
      {"\u00a0a\u00a0\u00a0b\vc\u3000", "a\u00a0\u00a0b\vc"},
      {"\v a \v", "a"},
  };
  for (const auto& c : kCases) EXPECT_EQ(PrepareForTruncation(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace sorlen::application::helpers
