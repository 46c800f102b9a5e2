/*
 * Checks text validators for form fields: which inputs pass, and which Spanish message comes back
 * when one does not. A test starts from NewValidator, switches on checks by calling methods on the
 * result, and hands a table of texts to ExpectMessages, which sends the rows one by one through
 * MessageFor and compares the outcome with the wanted message. The order in which checks are added
 * is part of the behaviour, since the first failing one supplies the message. One validator serves
 * a whole table, so the rows also rely on Validate leaving no trace of earlier texts.
 */
#include "application/uivalidators/ui_validator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sorlen::application::uivalidators {
namespace {

// The wanted texts are spelled out instead of being taken from the header's constants. Using the
// constants on both sides would let a changed wording pass unnoticed.
const std::string kRequired = "el campo no puede estar vacío";
const std::string kInt = "el campo debe ser un número entero válido";
const std::string kFloat = "el campo debe ser un número decimal válido";
const std::string kDate = "el campo debe ser una fecha válida en formato DD/MM/YYYY";

// The message Validate gives, or none when the text passes.
std::optional<std::string> MessageFor(const UIValidator& validator, std::string_view text) {
  // The status converts to true when the text passed, so error() is read only after this test has
  // failed.
  const auto status = validator.Validate(text);
  if (status) return std::nullopt;
  // EXPECT is used because ASSERT returns without a value and does not compile in a function that
  // returns one. A wrong kind is recorded and the message still goes back to be compared.
  EXPECT_EQ(status.error().Kind(), base::ErrorKind::InvalidInput);
  return status.error().Message();
}

// A want of {} is an empty optional and means the text must pass; a string means it must fail with
// exactly that message. The views point at literals, which live as long as the program.
struct Case {
  std::string_view text;
  std::optional<std::string> want;
};

// A failing row does not stop the table, so one run shows every mismatch. The quotes in the output
// make leading and trailing blanks visible.
void ExpectMessages(const UIValidator& validator, std::initializer_list<Case> cases) {
  for (const auto& c : cases) EXPECT_EQ(MessageFor(validator, c.text), c.want) << "text: \"" << c.text << "\"";
}

TEST(UIValidatorTest, MessagesAreTheFormTexts) {
  EXPECT_EQ(kRequiredMessage, kRequired);
  EXPECT_EQ(kIntMessage, kInt);
  EXPECT_EQ(kFloatMessage, kFloat);
  EXPECT_EQ(kDateMessage, kDate);
  // Two lengths are tried, so a message with a fixed number in it could not match both.
  EXPECT_EQ(MinLengthMessage(3), "el campo debe tener al menos 3 caracteres");
  EXPECT_EQ(MinLengthMessage(10), "el campo debe tener al menos 10 caracteres");
}

// Even the lone byte 0xff, which is not valid UTF-8, passes: a validator refuses nothing until a
// check is added.
TEST(UIValidatorTest, WithoutChecksAcceptsEveryText) {
  const UIValidator validator = NewValidator();
  ExpectMessages(validator, {{"", {}}, {"   ", {}}, {"abc", {}}, {"\xff", {}}, {"12,50", {}}});
}

// Fails when nothing is left after white space is removed. The row with U+00A0, U+3000, U+2003 and
// U+0085 consists of multi-byte characters, so testing single bytes for blanks would not be
// enough. "0" is ordinary text here, not an empty value.
TEST(UIValidatorTest, RequiredTrimsUnicodeWhiteSpace) {
  UIValidator validator = NewValidator();
  validator.Required();
  ExpectMessages(validator, {
                                {"", kRequired},
                                {"   ", kRequired},
                                {" \t\r\n \n", kRequired},
                                {"\u00a0\u3000\u2003\u0085", kRequired},
                                {" a ", {}},
                                {"\ta\n", {}},
                                {"0", {}},
                                {"\u200b", {}},  // zero-width space is a character, not white space
                            });
}

// Length is counted in code points and without trimming. "Ñoñ" takes five bytes but counts as 3
// and passes, while two emoji take eight bytes, count as 2 and fail. Blanks count as well, so
// three of them pass here although Required would refuse them.
TEST(UIValidatorTest, MinLengthCountsCodePointsAsTyped) {
  UIValidator validator = NewValidator();
  validator.MinLength(3);
  const std::string short_text = "el campo debe tener al menos 3 caracteres";
  ExpectMessages(validator, {
                                {"ab", short_text},
                                {"", short_text},
                                {"ñ", short_text},  // two bytes, one character
                                {"Ñoñ", {}},
                                {"ab ", {}},
                                {"   ", {}},
                                {"😀😀", short_text},
                                {"😀😀😀", {}},
                                {"abcd", {}},
                            });
}

// Checks run in the order they were added and the first failure gives the only message. An empty
// text breaks both Required and MinLength(3), yet just the first is reported.
TEST(UIValidatorTest, FirstFailingCheckWins) {
  UIValidator name = NewValidator();
  name.Required();
  name.MinLength(3);
  ExpectMessages(name, {{"", kRequired}, {"  ", kRequired}, {"ab", MinLengthMessage(3)}, {"abc", {}}});

  // The customer identification: required, digits, then at least ten of them.
  UIValidator identification = NewValidator();
  // "0912345678x" has eleven characters and would satisfy the length, so its message can only come
  // from IsInt. "091234567" is a valid integer of nine digits and gets as far as MinLength. Ten is
  // a lower bound only: the thirteen-digit row passes.
  identification.Required();
  identification.IsInt();
  identification.MinLength(10);
  ExpectMessages(identification, {
                                     {"", kRequired},
                                     {"abc", kInt},
                                     {"0912345678x", kInt},
                                     {"091234567", MinLengthMessage(10)},
                                     {"0912345678", {}},
                                     {"0912345678001", {}},
                                 });

  // Added in the other order, the length speaks first.
  UIValidator reversed = NewValidator();
  // "abc" breaks both checks and gets the length message, whereas "abcdefghij" has exactly ten
  // characters and reaches IsInt.
  reversed.MinLength(10);
  reversed.IsInt();
  ExpectMessages(reversed, {{"abc", MinLengthMessage(10)}, {"abcdefghij", kInt}});
}

// Accepts at most one sign followed by ASCII digits, with a value that fits a signed 64-bit
// integer. The rows around 9223372036854775807 and -9223372036854775808 pin both ends: one step
// further out fails. Nothing is trimmed, so " 42" is refused, and an empty text fails with the
// integer message even without Required.
TEST(UIValidatorTest, IsInt) {
  UIValidator validator = NewValidator();
  validator.IsInt();
  ExpectMessages(validator, {
                                {"+42", {}},
                                {"-7", {}},
                                {"007", {}},
                                {"0", {}},
                                {"-0", {}},
                                {"9223372036854775807", {}},
                                {"-9223372036854775808", {}},
                                {"9223372036854775808", kInt},
                                {"-9223372036854775809", kInt},
                                {"99999999999999999999999", kInt},
                                {"12.0", kInt},
                                {"1,000", kInt},
                                {"1_000", kInt},
                                {" 42", kInt},
                                {"42 ", kInt},
                                {"", kInt},
                                {"+", kInt},
                                {"-", kInt},
                                {"+-1", kInt},
                                {"--1", kInt},
                                {"1e3", kInt},
                                {"0x10", kInt},
                                {"٣", kInt},  // Arabic-Indic digit three
                            });
}

// Digits may be missing on one side of the point, and an exponent is allowed. The value must also
// be finite: 1e400 is beyond the largest double, about 1.8e308, and is refused. The words for NaN
// and infinity are refused too, although common parsers such as strtod accept them.
TEST(UIValidatorTest, IsFloat) {
  UIValidator validator = NewValidator();
  validator.IsFloat();
  ExpectMessages(validator, {
                                {"12.50", {}},
                                {"-3", {}},
                                {".5", {}},
                                {"5.", {}},
                                {"1e3", {}},
                                {"12,50", kFloat},
                                {" 12.50", kFloat},
                                {"12.50 ", kFloat},
                                {"1e400", kFloat},
                                {"", kFloat},
                                {"NaN", kFloat},
                                {"nan", kFloat},
                                {"inf", kFloat},
                                {"-Infinity", kFloat},
                            });
}

// Adds a range to the number check but keeps the same message, so the user cannot tell the two
// failures apart. 9999999999999.99 passes and 10000000000000 does not. 1e20 is a perfectly good
// double and fails on the range alone, while 1e309 is already too large for a double.
TEST(UIValidatorTest, IsAmountRefusesWhatTheColumnCannotHoldWithTheFloatMessage) {
  UIValidator validator = NewValidator();
  validator.IsAmount();
  ExpectMessages(validator, {
                                {"12.50", {}},
                                {"0", {}},
                                {"9999999999999.99", {}},
                                {"10000000000000", kFloat},
                                {"1e309", kFloat},
                                {"1e20", kFloat},
                                {"12,50", kFloat},
                            });
}

// The text must have two digits for the day, two for the month and four for the year, with slashes
// between, and must name a day that exists. 2000 is a leap year because it divides by 400 and 1900
// is not, hence the two different results for 29 February. "05/13/2024" fails because the month
// comes second. "+5/03/2024" has the right length and slashes, but a sign is not a digit, which
// matters if the parts are read by a number parser that accepts signs.
TEST(UIValidatorTest, IsDate) {
  UIValidator validator = NewValidator();
  validator.IsDate();
  ExpectMessages(validator, {
                                {"05/03/2024", {}},
                                {"29/02/2024", {}},
                                {"31/12/1999", {}},
                                {"29/02/2000", {}},
                                {"5/3/2024", kDate},
                                {"2024-03-05", kDate},
                                {"31/04/2024", kDate},
                                {"29/02/2023", kDate},
                                {"29/02/1900", kDate},
                                {"05/03/2024 ", kDate},
                                {" 05/03/2024", kDate},
                                {"00/03/2024", kDate},
                                {"05/13/2024", kDate},
                                {"05/00/2024", kDate},
                                {"05-03-2024", kDate},
                                {"05/03/24", kDate},
                                {"+5/03/2024", kDate},
                                {"", kDate},
                            });
}

}  // namespace
}  // namespace sorlen::application::uivalidators
