/*
 * Checks how one CSV line is built and how cell text is kept from being run as a formula.
 * EncodeCsvRecord quotes, joins and ends the fields, while CsvText changes the text itself; the
 * two are tested apart.
 */
#include "application/report/csv_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorlen::application::report {
namespace {

TEST(CsvRecordTest, QuotesOnlyWhatAReaderWouldMisread) {
  struct Case {
    std::string field;
    std::string want;
  };
  const Case kCases[] = {
      {"Venta", "Venta"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"dijo \"sí\"", "\"dijo \"\"sí\"\"\""},
      {"dos\nlíneas", "\"dos\nlíneas\""},
      {"retorno\rx", "\"retorno\rx\""},
      {" al inicio", "\" al inicio\""},
      {"\tal inicio", "\"\tal inicio\""},
      {"\xC2\xA0sin corte", "\"\xC2\xA0sin corte\""},              // U+00A0
      {"\xE3\x80\x80ideográfico", "\"\xE3\x80\x80ideográfico\""},  // U+3000
      {"al final ", "al final "},
      {"\\.", "\"\\.\""},
      {"\\.x", "\\.x"},
      {"ñandú", "ñandú"},
      {"\xC2", "\xC2"},  // a broken sequence is no blank
  };
  // Each field is encoded as a record of its own, so the expected text is the field plus the line
  // feed.
  for (const auto& c : kCases) EXPECT_EQ(EncodeCsvRecord({c.field}), c.want + "\n") << "field: " << c.field;
}

TEST(CsvRecordTest, JoinsFieldsAndEndsEveryLineWithALineFeed) {
  // No fields still give a line, while two empty ones give a lone comma.
  EXPECT_EQ(EncodeCsvRecord({}), "\n");
  EXPECT_EQ(EncodeCsvRecord({"a", "", "b"}), "a,,b\n");
  EXPECT_EQ(EncodeCsvRecord({"", ""}), ",\n");
}

TEST(CsvRecordTest, TextsThatASpreadsheetWouldRunGetAnApostrophe) {
  struct Case {
    std::string text;
    std::string want;
  };
  // Only the first character counts: "a=b" and " =1" stay as they are.
  const Case kCases[] = {
      {"=SUM(A1:A9)", "'=SUM(A1:A9)"},
      {"+593 99 123", "'+593 99 123"},
      {"-2+3", "'-2+3"},
      {"@SUMA", "'@SUMA"},
      {"\tcmd", "'\tcmd"},
      {"\rcmd", "'\rcmd"},
      {"a=b", "a=b"},
      {" =1", " =1"},
      {"'ya", "'ya"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(CsvText(c.text), c.want) << "text: " << c.text;
}

}  // namespace
}  // namespace sorlen::application::report
