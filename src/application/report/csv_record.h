#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorlen::application::report {

// One CSV line: fields joined by commas and ended by a single line feed. A field is quoted
// when it holds a comma, a double quote, a carriage return or a line feed, when it begins
// with a white-space character (Unicode's), or when it is exactly "\."; inside quotes a
// double quote is doubled. No fields make a blank line.
std::string EncodeCsvRecord(const std::vector<std::string>& fields);

// A text of the user's data as a CSV field: spreadsheets run a field that begins with "=",
// "+", "-", "@", a tab or a carriage return as a formula, so such a text gets a leading
// apostrophe. Numbers are written without it.
std::string CsvText(std::string_view text);

}  // namespace sorlen::application::report
