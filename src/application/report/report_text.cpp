#include "application/report/report_text.h"

#include <charconv>

namespace sorlen::application::report {

std::string TwoDecimals(double value) {
  char buffer[400];  // the largest double has 309 integer digits
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

std::string FullName(const domain::User& user) { return user.FirstName + " " + user.LastName; }

}  // namespace sorlen::application::report
