/*
 * Pins down the small text and number rules used when records are mapped: cleaning free text,
 * printing amounts and quantities, spotting extra decimals and choosing the RIMPE legend. They are
 * plain functions without shared state, so each test is a table or a few direct calls.
 */
#include "sri/mapping_rules.h"

#include <gtest/gtest.h>

namespace sorlen::sri {
namespace {

// Tabs and line feeds turn into blanks, carriage returns disappear, and then the ends are trimmed,
// Unicode white space included. Inside the text, repeated blanks and a no-break space stay.
TEST(CleanText, LineBreaksAndTabsAndTheEnds) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case kCases[] = {
      {"\tHola\nMundo", "Hola Mundo"},
      {"a\r\nb", "a b"},
      {"a\rb", "ab"},
      {"  dos  blancos  ", "dos  blancos"},
      {"\xC2\xA0no-break\xE2\x80\x83", "no-break"},  // Unicode white space at the ends
      {"mitad\xC2\xA0intacta", "mitad\xC2\xA0intacta"},
      {"\v\f x \f\v", "x"},
      {"", ""},
      {" \t\r\n ", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(CleanText(c.text), c.want) << c.text;
}

// "%.2f" of the double's binary value: exact halves go to the even digit, values a
// double holds just below a half go down. Never the exact decimal's half-up.
TEST(FormatAmount, PrintsTheBinaryValue) {
  struct Case {
    double value;
    const char* want;
  };
  // The last row shows why the way a value was reached matters: 84.9 * 0.15 lands just above the
  // half and prints 12.74, while the literal 12.735 lies just below and prints 12.73.
  const Case kCases[] = {
      {0, "0.00"},          {10, "10.00"},        {1.5, "1.50"},          {0.125, "0.12"},
      {0.375, "0.38"},      {1.575, "1.57"},      {2.675, "2.67"},        {1.005, "1.00"},
      {0.525, "0.53"},      {12.735, "12.73"},    {-3.456, "-3.46"},      {1234567.891, "1234567.89"},
      {84.9 * 0.15, "12.74"},
  };
  for (const auto& c : kCases) EXPECT_EQ(FormatAmount(c.value), c.want) << c.value;
}

TEST(FormatQuantity, SixDecimals) {
  EXPECT_EQ(FormatQuantity(2), "2.000000");
  EXPECT_EQ(FormatQuantity(2.3333333), "2.333333");
  EXPECT_EQ(FormatQuantity(0.0000005), "0.000000");  // held just below the half
  EXPECT_EQ(FormatQuantity(1e6), "1000000.000000");
}

// Works on the printed text. Trailing zeros don't count: "2.550000" fits two decimals, "2.555000"
// does not.
TEST(NeedsMoreThanTwoDecimals, LooksPastTheSecondDecimal) {
  struct Case {
    const char* text;
    bool want;
  };
  const Case kCases[] = {{"2.000000", false}, {"2.500000", false}, {"2.550000", false}, {"2.555000", true},
                         {"0.000001", true},  {"12", false},       {"1.5", false},      {"1.501", true}};
  for (const auto& c : kCases) EXPECT_EQ(NeedsMoreThanTwoDecimals(c.text), c.want) << c.text;
}

// Case is ignored, blank text gives no legend, a full legend maps to itself, and a bare "RIMPE"
// gets the general one.
TEST(RimpeLegend, TheAuthoritysTwoLegends) {
  struct Case {
    const char* type;
    const char* want;
  };
  const Case kCases[] = {
      {"Ninguno", ""},
      {"", ""},
      {"  ", ""},
      {"Emprendedor", "CONTRIBUYENTE RÉGIMEN RIMPE"},
      {"Negocio Popular", "CONTRIBUYENTE NEGOCIO POPULAR - RÉGIMEN RIMPE"},
      {"negocio popular", "CONTRIBUYENTE NEGOCIO POPULAR - RÉGIMEN RIMPE"},
      {"CONTRIBUYENTE NEGOCIO POPULAR - RÉGIMEN RIMPE", "CONTRIBUYENTE NEGOCIO POPULAR - RÉGIMEN RIMPE"},
      {"RIMPE", "CONTRIBUYENTE RÉGIMEN RIMPE"},
  };
  for (const auto& c : kCases) EXPECT_EQ(RimpeLegend(c.type), c.want) << c.type;
}

}  // namespace
}  // namespace sorlen::sri
