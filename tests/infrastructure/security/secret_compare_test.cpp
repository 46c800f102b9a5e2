/*
 * Checks SecretsEqual with a table of byte strings: equal pairs, a change of letter case, one side
 * being a prefix of the other, and strings with a NUL inside.
 */
#include "infrastructure/security/secret_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace sorlen::infrastructure::security {
namespace {

TEST(SecretCompareTest, EqualOnlyForTheSameBytes) {
  struct Case {
    std::string given;
    std::string expected;
    bool equal;
  };
  // The length 3 keeps the NUL and the "b". A comparison that stopped at the NUL would call the
  // last row equal.
  const Case kCases[] = {
      {"clave-db", "clave-db", true},
      {"", "", true},
      {std::string("a\0b", 3), std::string("a\0b", 3), true},
      {"clave-db", "clave-dB", false},
      {"clave", "clave-db", false},
      {"clave-db-extra", "clave-db", false},
      {"", "clave-db", false},
      {std::string("a\0b", 3), "a", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SecretsEqual(c.given, c.expected), c.equal) << c.given << " / " << c.expected;
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::security
