/*
 * Exercises HashPassword, CheckPassword and DummyPasswordHash against the bcrypt text form and
 * against hashes written into the source. Fresh hashes pass through HasBcryptForm and go back into
 * CheckPassword, while the fixed ones pin results that depend on no random salt. The refusal cases
 * cover passwords that bcrypt would read only in part, and texts that are no bcrypt hash. The last
 * test calls crypt_rn directly, so the library itself judges the dummy hash.
 */
#include "infrastructure/security/password_hash.h"

#include <crypt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace sorlen::infrastructure::security {
namespace {

// The 60 characters are 7 of prefix, 22 of salt and 31 of digest. The size is tested first, so
// begin() + 7 is reached only on a text long enough for it.
bool HasBcryptForm(const std::string& hash) {
  // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
  const auto alphabet = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '/'; };
  return hash.size() == 60 && hash.starts_with("$2a$10$") && std::all_of(hash.begin() + 7, hash.end(), alphabet);
}

TEST(PasswordHashTest, HashesInTheStandardFormAndChecksOnlyTheSamePassword) {
  const std::string kCases[] = {"", "a", "contraseña segura", std::string(72, 'x')};
  for (const auto& password : kCases) {
    const auto hash = HashPassword(password);
    ASSERT_TRUE(hash.has_value()) << password << ": " << hash.error().Message();
    EXPECT_TRUE(HasBcryptForm(*hash)) << password << ": " << *hash;
    EXPECT_TRUE(CheckPassword(*hash, password)) << password;
    // For the 72-byte password this guess has 73 bytes and the same first 72, so the bcrypt digest
    // alone could not tell the two apart.
    EXPECT_FALSE(CheckPassword(*hash, password + "x")) << password;
    // substr(1) drops the first byte to make a wrong guess. On an empty string it would throw, so
    // a blank is used there.
    EXPECT_FALSE(CheckPassword(*hash, password.empty() ? " " : password.substr(1))) << password;
  }
}

TEST(PasswordHashTest, TwoHashesOfOnePasswordHaveDifferentSalts) {
  const auto first = HashPassword("misma clave");
  const auto second = HashPassword("misma clave");
  ASSERT_TRUE(first.has_value() && second.has_value());
  // The first 29 characters are the 7 of the prefix and the 22 of the salt. The prefix is the same
  // in both, so a difference here lies in the salt.
  EXPECT_NE(first->substr(0, 29), second->substr(0, 29));
  EXPECT_TRUE(CheckPassword(*first, "misma clave"));
  EXPECT_TRUE(CheckPassword(*second, "misma clave"));
}

TEST(PasswordHashTest, RefusesWhatTheLibraryWouldCutShort) {
  const auto too_long = HashPassword(std::string(73, 'x'));
  ASSERT_FALSE(too_long.has_value());
  EXPECT_EQ(too_long.error().Message(), "bcrypt: password length exceeds 72 bytes");
  EXPECT_TRUE(too_long.error().Is(base::ErrorKind::InvalidInput));

  // Hashing "ab" for "ab\0cd" would let "ab" log in.
  const auto with_nul = HashPassword(std::string("ab\0cd", 5));
  // The length 5 given above keeps the bytes after the NUL. Built from the bare literal, the
  // string would end at "ab" and hold no NUL to refuse.
  ASSERT_FALSE(with_nul.has_value());
  EXPECT_EQ(with_nul.error().Message(), "bcrypt: password contains a NUL byte");
}

TEST(PasswordHashTest, ChecksKnownHashes) {
  // Ten digits, 26 small letters, 26 capitals and ten digits again: exactly the 72 bytes that
  // bcrypt reads.
  const std::string k72 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  struct Case {
    const char* hash;
    // A std::string and not a const char*, so that the row ending in a NUL keeps its length of 73.
    std::string password;
    bool matches;
  };
  // Costs 05 and 04 mean 2^5 and 2^4 rounds against the 2^10 of a fresh hash, so the table runs
  // quickly. The $2b$ and $2y$ rows share salt and digest: both prefixes must be accepted and give
  // the same result.
  const Case kCases[] = {
      {"$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW", "U*U", true},
      {"$2a$05$CCCCCCCCCCCCCCCCCCCCC.VGOzA784oUp/Z0DY336zx7pLYAy0lwK", "U*U*", true},
      {"$2a$05$CCCCCCCCCCCCCCCCCCCCC.7uG0VCzI2bS7j6ymqJi9CdcdxiRTWNy", "", true},
      {"$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW", "U*U*", false},
      {"$2b$04$abcdefghijklmnopqrstuuIbOVlBoC3EgZ/NlIqZ9rmuU6QFLLiQK", "secreto1", true},
      {"$2y$04$abcdefghijklmnopqrstuuIbOVlBoC3EgZ/NlIqZ9rmuU6QFLLiQK", "secreto1", true},
      // The library ignores bytes after the 72nd; a longer password must not match.
      {"$2a$05$abcdefghijklmnopqrstuu5s2v8.iXieOjg/.AySBTTZIIVFJeBui", k72, true},
      {"$2a$05$abcdefghijklmnopqrstuu5s2v8.iXieOjg/.AySBTTZIIVFJeBui", k72 + "chars after 72 are ignored", false},
      {"$2a$05$abcdefghijklmnopqrstuu5s2v8.iXieOjg/.AySBTTZIIVFJeBui", k72 + std::string(1, '\0'), false},
  };
  for (const auto& c : kCases) EXPECT_EQ(CheckPassword(c.hash, c.password), c.matches) << c.hash << " / " << c.password;
}

TEST(PasswordHashTest, TextsThatAreNoBcryptHashNeverMatch) {
  const char* kGood = "$2b$04$abcdefghijklmnopqrstuuIbOVlBoC3EgZ/NlIqZ9rmuU6QFLLiQK";
  // The untouched hash has to match first; otherwise the refusals below could come from a wrong
  // password and prove nothing.
  ASSERT_TRUE(CheckPassword(kGood, "secreto1"));
  const std::string good = kGood;
  // The rows cut from the good hash each break one rule: 59 or 61 characters, another letter after
  // "$2", a cost of 3 or 32 outside bcrypt's 4 to 31, a cost that is no number, or a character
  // outside the alphabet.
  const std::string kCases[] = {
      "",
      "secreto1",
      good.substr(0, 59),
      good + ".",
      "$2c$" + good.substr(4),
      "$2a$03$" + good.substr(7),
      "$2a$32$" + good.substr(7),
      "$2a$1x$" + good.substr(7),
      good.substr(0, 40) + "!" + good.substr(41),
      // Valid hashes of the same password by other crypt() methods.
      "$6$saltsalt$ciLVCh7xFogDv.dS7uwF86.4JFZ.oFwqoO1GdopPWG160FenBgdAUXx2BalmcvcP65EF3F2c2CFdJzER6DuPv/",
      "$1$saltsalt$CiTF9SPPEnP3YBowa2XQl1",
      "ab7CHQ9xxvFtQ",
  };
  for (const auto& hash : kCases) EXPECT_FALSE(CheckPassword(hash, "secreto1")) << hash;
}

TEST(PasswordHashTest, DummyHashCostsAsMuchAsARealOne) {
  const std::string dummy(DummyPasswordHash());
  EXPECT_TRUE(HasBcryptForm(dummy)) << dummy;
  // The library takes it as a whole cost-10 setting, so checking against it does the full work.
  auto data = std::make_unique<crypt_data>();
  // With the dummy as its setting, crypt_rn hashes "x" under the dummy's own cost and salt. The
  // result repeats those in its first 29 characters, which is what the comparison below relies on.
  const char* again = crypt_rn("x", dummy.c_str(), data.get(), sizeof *data);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::string(again).substr(0, 29), dummy.substr(0, 29));
  for (const char* guess : {"", "admin", "password", "12345678"}) EXPECT_FALSE(CheckPassword(dummy, guess)) << guess;
}

}  // namespace
}  // namespace sorlen::infrastructure::security
