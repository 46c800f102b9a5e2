/*
 * Tables of typed texts pin down two parsers: ParseWholeNumber tells a whole number from other
 * text, and ParseSequenceEdit turns a pair of texts into current and initial, or into one error
 * that names the field at fault.
 */
#include "ui/components/sequence_edit.h"

#include <gtest/gtest.h>

#include <optional>

namespace sorlen::ui::components {
namespace {

TEST(SequenceEditTest, OnlyASignAndDigitsAreNumbers) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> want;
  };
  // The last row is 15 in Arabic-Indic digits: digits to Unicode, yet refused here.
  const Case kCases[] = {
      {"1500", 1500}, {"+15", 15}, {"-3", -3}, {"0", 0}, {"007", 7},
      {"15a", {}},    {"", {}},    {" 15", {}}, {"15 ", {}}, {"+", {}}, {"1.5", {}}, {"1 500", {}}, {"١٥", {}},
  };
  for (const Case& c : kCases) EXPECT_EQ(ParseWholeNumber(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(SequenceEditTest, BothNumbersMustFitTheKeysNineDigits) {
  struct Case {
    const char* current;
    const char* initial;
    const char* error;  // empty: accepted
    SequenceField field = SequenceField::kCurrent;  // of a refusal
  };
  // Text that is no number is reported ahead of a range error, whichever field holds it: "-3" with
  // "15a" blames the initial. The long row of nines overflows 64 bits but still counts as out of
  // range.
  const Case kCases[] = {
      {"1400", "1", ""},
      {"0", "0", ""},
      {"999999999", "999999999", ""},
      {"15a", "1", kSequencesNotNumeric},
      {"1", "", kSequencesNotNumeric, SequenceField::kInitial},
      {" 15", "1", kSequencesNotNumeric},
      {"-3", "1", kSequencesOutOfRange},
      {"1", "1000000000", kSequencesOutOfRange, SequenceField::kInitial},
      {"99999999999999999999999", "1", kSequencesOutOfRange},
      {"15a", "-3", kSequencesNotNumeric},
      {"-3", "15a", kSequencesNotNumeric, SequenceField::kInitial},
  };
  for (const Case& c : kCases) {
    const auto edit = ParseSequenceEdit(QString::fromUtf8(c.current), QString::fromUtf8(c.initial));
    EXPECT_EQ(edit ? std::string() : edit.error().Message(), std::string(c.error)) << c.current << " / " << c.initial;
    if (!edit) {
      EXPECT_EQ(edit.error().field, c.field) << c.current << " / " << c.initial;
    }
  }
  // A leading plus is accepted and leaves no trace in the value.
  const auto edit = ParseSequenceEdit(QStringLiteral("+1400"), QStringLiteral("12"));
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->current, 1400);
  EXPECT_EQ(edit->initial, 12);
}

}  // namespace
}  // namespace sorlen::ui::components
