/*
 * Checks the conversions between the domain enumerations and their texts. The first test goes both
 * ways for known values, from value to text and back. The second gives the same texts to all four
 * parsers, which shows that they reject near misses and do not accept each other's words.
 */
#include "domain/enums.h"

#include <gtest/gtest.h>

#include <string>

namespace sorlen::domain {
namespace {

// E is deduced from the value and from the parser together, so pairing a value with the parser of
// another enumeration does not compile. The optional result is compared directly with the value,
// so an empty one fails as well.
template <typename E>
void ExpectRoundTrip(E value, std::string_view text, std::optional<E> (*parse)(std::string_view)) {
  EXPECT_EQ(ToString(value), text);
  EXPECT_EQ(parse(text), value) << text;
}

// The spelling differs between enumerations: the intervals are written in capitals, as in
// "WEEKLY", the others with a leading capital, as in "Admin".
TEST(EnumsTest, KnownValuesRoundTripThroughTheirExactText) {
  ExpectRoundTrip(AccountType::Ahorros, "Ahorros", ParseAccountType);
  ExpectRoundTrip(AccountType::Corriente, "Corriente", ParseAccountType);
  ExpectRoundTrip(CategoryType::Ingreso, "Ingreso", ParseCategoryType);
  ExpectRoundTrip(CategoryType::Egreso, "Egreso", ParseCategoryType);
  ExpectRoundTrip(UserRole::Admin, "Admin", ParseUserRole);
  ExpectRoundTrip(UserRole::Supervisor, "Supervisor", ParseUserRole);
  ExpectRoundTrip(UserRole::Cajero, "Cajero", ParseUserRole);
  ExpectRoundTrip(RecurrenceInterval::Weekly, "WEEKLY", ParseRecurrenceInterval);
  ExpectRoundTrip(RecurrenceInterval::Monthly, "MONTHLY", ParseRecurrenceInterval);
}

TEST(EnumsTest, EachTextBelongsToOneEnumerationAtMost) {
  struct Case {
    const char* text;
    bool account, category, role, interval;
  };
  // Letter case and blanks count; the legacy "Ajuste" category row is no known type.
  const Case cases[] = {
      {"Ahorros", true, false, false, false},  {"Ingreso", false, true, false, false},
      {"Admin", false, false, true, false},    {"MONTHLY", false, false, false, true},
      {"ahorros", false, false, false, false}, {"CORRIENTE", false, false, false, false},
      {"ingreso", false, false, false, false}, {"Egreso ", false, false, false, false},
      {"Ajuste", false, false, false, false},  {"admin", false, false, false, false},
      {" Cajero", false, false, false, false}, {"Weekly", false, false, false, false},
      {"", false, false, false, false},
  };
  // All four parsers see every text, so a row with one true also checks that the other three
  // return empty: "MONTHLY" is an interval and neither an account type, a category type nor a
  // role.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAccountType(c.text).has_value(), c.account) << '"' << c.text << '"';
    EXPECT_EQ(ParseCategoryType(c.text).has_value(), c.category) << '"' << c.text << '"';
    EXPECT_EQ(ParseUserRole(c.text).has_value(), c.role) << '"' << c.text << '"';
    EXPECT_EQ(ParseRecurrenceInterval(c.text).has_value(), c.interval) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace sorlen::domain
