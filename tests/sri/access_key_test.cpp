/*
 * Tests the 49-digit access key from both ends: its check digit, the joining of its parts, the
 * random code inside it and the reading back of a finished key. ComputeMod11 works over the first
 * 48 digits and GenerateAccessKey appends its result as the 49th; SplitAccessKey cuts a key at the
 * same positions. GenerateAccessKey joins parts of whatever width it is given, so CheckKeySeries
 * and CheckSequential are tested for refusing parts that would shift the later fields.
 */
#include "sri/access_key.h"

#include <gtest/gtest.h>

#include <set>

#include "sri/sri_samples.h"

namespace sorlen::sri {
namespace {

using testing::Day;

// Weights run 2 to 7 from the rightmost digit and then start again at 2; the result is 11 minus
// the sum modulo 11, with 11 turned into 0 and 10 into 1. The second and third rows differ only in
// the last digit of the numeric code, which has weight 3: with a 0 there the sum is 270, so 9
// gives 297, a multiple of 11, and 2 gives 276, which leaves 1.
TEST(ComputeMod11, WeightsAndTheTwoSpecialRemainders) {
  struct Case {
    const char* digits;
    int want;
  };
  // In the last row 12a4 is weighed as 1204: 4 x 2 + 0 x 3 + 2 x 4 + 1 x 5 = 21, remainder 10,
  // digit 1.
  const Case kCases[] = {
      {"120620250117900123450011001001000000001123456781", 3},
      {"120620250117900123450011001001000000001000000091", 0},  // sum divisible by 11: 11 gives 0
      {"120620250117900123450011001001000000001000000021", 1},  // remainder 1: 10 gives 1
      {"1", 9},                                                  // 11 - 2
      {"", 0},                                                   // empty sum: 11 gives 0
      {"12a4", ComputeMod11("1204")},                            // a non-digit counts as 0
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ComputeMod11(c.digits), c.want) << c.digits;
  }
}

TEST(ComputeMod11, WeightCycleRestartsAfterSeven) {
  // 1 x (2+3+4+5+6+7+2) = 29; 29 % 11 = 7; 11 - 7 = 4.
  EXPECT_EQ(ComputeMod11("1111111"), 4);
  // Seven ones then a trailing zero shift every weight by one: 3+4+5+6+7+2+3 = 30; 11 - 8 = 3.
  EXPECT_EQ(ComputeMod11("11111110"), 3);
}

TEST(GenerateAccessKey, FieldsAtTheirPositions) {
  struct Case {
    const char* name;
    base::Date date;
    const char* codDoc;
    int environment;
    int emissionType;
    const char* sequential;
    const char* numericCode;
    const char* want;
  };
  // Positions counted from 1: date 1-8, document type 9-10, RUC 11-23, environment 24,
  // establishment 25-27, emission point 28-30, sequential 31-39, numeric code 40-47, emission type
  // 48, check digit 49. Between the first row and the production row only position 24 and the
  // check digit change: the weight there is 2, so the sum goes from 426 to 428 and the digit from
  // 3 to 1.
  const Case kCases[] = {
      {"invoice, test environment", Day(2025, 6, 12), "01", 1, 1, "000000001", "12345678",
       "1206202501179001234500110010010000000011234567813"},
      {"check digit 11 becomes 0", Day(2025, 6, 12), "01", 1, 1, "000000001", "00000009",
       "1206202501179001234500110010010000000010000000910"},
      {"check digit 10 becomes 1", Day(2025, 6, 12), "01", 1, 1, "000000001", "00000002",
       "1206202501179001234500110010010000000010000000211"},
      {"smallest numeric code", Day(2025, 6, 12), "01", 1, 1, "000000001", "00000000",
       "1206202501179001234500110010010000000010000000015"},
      {"largest numeric code", Day(2025, 6, 12), "01", 1, 1, "000000001", "99999999",
       "1206202501179001234500110010010000000019999999917"},
      {"production puts 2 at position 24", Day(2025, 6, 12), "01", 2, 1, "000000001", "12345678",
       "1206202501179001234500120010010000000011234567811"},
      {"emission type argument never changes position 48", Day(2025, 6, 12), "01", 1, 2, "000000001", "12345678",
       "1206202501179001234500110010010000000011234567813"},
  };
  for (const auto& c : kCases) {
    const std::string key =
        GenerateAccessKey(c.date, c.codDoc, "1790012345001", c.environment, c.emissionType, "001", "001",
                          c.sequential, c.numericCode);
    EXPECT_EQ(key, c.want) << c.name;
    EXPECT_EQ(key.size(), 49u) << c.name;
  }
}

TEST(GenerateAccessKey, DatePadsDayAndMonth) {
  const std::string key = GenerateAccessKey(Day(2026, 1, 3), "04", "1790012345001", 1, 1, "001", "002", "000000007",
                                            "00000042");
  EXPECT_EQ(key.substr(0, 8), "03012026");
  EXPECT_EQ(key.substr(8, 2), "04");
  // Index 47 is the emission type, the last digit that counts towards the check digit behind it.
  EXPECT_EQ(key[47], '1');
  EXPECT_EQ(key.back() - '0', ComputeMod11(key.substr(0, 48)));
}

TEST(GenerateAccessKey, JoinsPartsAsGivenWithoutPadding) {
  // A sequential of another width gives a key of another length; nothing refuses it.
  const std::string key = GenerateAccessKey(Day(2025, 6, 12), "01", "1790012345001", 1, 1, "001", "001", "1",
                                            "12345678");
  // 49 less the 8 digits missing from the sequential. The parts before it keep their places, so it
  // still starts at index 30.
  EXPECT_EQ(key.size(), 41u);
  EXPECT_EQ(key.substr(30, 1), "1");
}

TEST(NewNumericCode, EightDigitsThatChange) {
  std::set<std::string> seen;
  // A code below 10000000 must keep its leading zeros, since a shorter one would shorten the whole
  // key; hence the size check on each draw.
  for (int i = 0; i < 20; ++i) {
    const auto code = NewNumericCode();
    ASSERT_TRUE(code.has_value()) << code.error().Message();
    ASSERT_EQ(code->size(), 8u) << *code;
    for (char c : *code) ASSERT_TRUE(c >= '0' && c <= '9') << *code;
    seen.insert(*code);
  }
  // Twenty draws from a hundred million values practically never repeat all the same.
  EXPECT_GT(seen.size(), 1u);
}

TEST(SplitAccessKey, ReadsTheFieldsOfAFullKey) {
  // Establishment 002 and emission point 003 differ so that swapping the two fields cannot pass
  // unnoticed.
  const auto parts = SplitAccessKey("2802202504179001234500110020030001234561234567811");
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->DateDigits, "28022025");
  EXPECT_EQ(parts->CodDoc, "04");
  EXPECT_EQ(parts->Ruc, "1790012345001");
  EXPECT_EQ(parts->Environment, "1");
  EXPECT_EQ(parts->Establishment, "002");
  EXPECT_EQ(parts->EmissionPoint, "003");
  EXPECT_EQ(parts->Sequential, "000123456");
  EXPECT_EQ(parts->NumericCode, "12345678");
  EXPECT_EQ(parts->IssueDate(), Day(2025, 2, 28));
}

TEST(SplitAccessKey, RefusesOtherLengthsAndReportsImpossibleDates) {
  const std::string key = "1206202501179001234500110010010000000011234567813";
  EXPECT_FALSE(SplitAccessKey(key.substr(0, 48)).has_value());
  EXPECT_FALSE(SplitAccessKey(key + "0").has_value());
  EXPECT_FALSE(SplitAccessKey("").has_value());
  // The 30th of February still splits; the date is judged only when IssueDate is called. The final
  // 3 is kept from the valid key although the changed date digits would give 6, so splitting does
  // not compare the check digit either.
  const auto impossible = SplitAccessKey("3002202501179001234500110010010000000011234567813");
  ASSERT_TRUE(impossible.has_value());
  EXPECT_FALSE(impossible->IssueDate().has_value());
}

TEST(SplitAccessKey, GivesBackTheDateAKeyWasBuiltWith) {
  // The end of a year, a day and month that need a leading zero, and a leap day.
  for (const auto date : {Day(2025, 12, 31), Day(2026, 1, 3), Day(2024, 2, 29)}) {
    const auto parts = SplitAccessKey(testing::SampleKey(date, "04", "000000009"));
    ASSERT_TRUE(parts.has_value()) << date.ToLatin();
    EXPECT_EQ(parts->IssueDate(), date) << date.ToLatin();
    EXPECT_EQ(parts->Sequential, "000000009") << date.ToLatin();
  }
}

TEST(CheckKeySeries, RefusesPartsThatWouldNotMakeA49DigitKey) {
  struct Case {
    const char* name;
    base::Date date;
    const char* ruc;
    const char* establishment;
    const char* point;
    const char* error;  // "" when accepted
  };
  // Width alone is not enough: the RUC with a blank has 13 characters and 00a has three, yet both
  // are refused.
  const Case kCases[] = {
      {"well formed", Day(2025, 6, 12), "1790012345001", "001", "001", ""},
      {"a RUC of 12 digits", Day(2025, 6, 12), "179001234500", "001", "001",
       "el RUC del emisor debe tener 13 dígitos y terminar en 001 (se recibió \"179001234500\")"},
      {"a RUC of 14 digits", Day(2025, 6, 12), "17900123450011", "001", "001",
       "el RUC del emisor debe tener 13 dígitos y terminar en 001 (se recibió \"17900123450011\")"},
      {"a RUC not ending in 001", Day(2025, 6, 12), "1790012345002", "001", "001",
       "el RUC del emisor debe tener 13 dígitos y terminar en 001 (se recibió \"1790012345002\")"},
      {"a RUC with a blank", Day(2025, 6, 12), "179001234 001", "001", "001",
       "el RUC del emisor debe tener 13 dígitos y terminar en 001 (se recibió \"179001234 001\")"},
      {"an establishment of 2 digits", Day(2025, 6, 12), "1790012345001", "01", "001",
       "el código de establecimiento debe tener 3 dígitos (se recibió \"01\")"},
      {"an emission point of 4 digits", Day(2025, 6, 12), "1790012345001", "001", "0001",
       "el código de punto de emisión debe tener 3 dígitos (se recibió \"0001\")"},
      {"an emission point with a letter", Day(2025, 6, 12), "1790012345001", "001", "00a",
       "el código de punto de emisión debe tener 3 dígitos (se recibió \"00a\")"},
      {"the zero date", base::Date(), "1790012345001", "001", "001", "la fecha de emisión 01/01/0001 no es válida"},
  };
  for (const auto& c : kCases) {
    const auto checked = CheckKeySeries(c.date, c.ruc, c.establishment, c.point);
    // An accepted result holds no error, so error() is read only in the failing branch.
    EXPECT_EQ(checked ? "" : checked.error().Message(), c.error) << c.name;
    if (!checked) {
      EXPECT_TRUE(checked.error().Is(base::ErrorKind::InvalidInput)) << c.name;
    }
  }
}

TEST(CheckSequential, AcceptsNineDigitsFromOneToTheLast) {
  for (const char* good : {"000000001", "000000123", "999999999"}) {
    EXPECT_TRUE(CheckSequential(good)) << good;
  }
  // Both 0000000-5 and 00000000a have nine characters, so they are refused for their content and
  // not for their length.
  for (const char* bad : {"000000000", "00000001", "1000000000", "0000000-5", "", "00000000a"}) {
    const auto checked = CheckSequential(bad);
    ASSERT_FALSE(checked) << bad;
    EXPECT_EQ(checked.error().Message(),
              std::string("el secuencial debe estar entre 1 y 999999999 (se recibió \"") + bad + "\")");
  }
}

}  // namespace
}  // namespace sorlen::sri
