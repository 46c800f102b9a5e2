/*
 * Translates a requested font name into an installed family by searching a small table, ignoring
 * ASCII case.
 */
#include "infrastructure/pdf/font_family.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sorlen::infrastructure::pdf {

namespace {

// The first of each pair must be written in lower case, since the request is lowered before it is
// compared.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kFamilies{{
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"times", "Liberation Serif"},
    {"times new roman", "Liberation Serif"},
    {"courier", "Liberation Mono"},
    {"courier new", "Liberation Mono"},
}};

// ASCII only: family names are ASCII, and the C library's tolower follows the locale.
std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

}  // namespace

std::string ResolveFontFamily(std::string_view family) {
  const std::string key = AsciiLower(family);
  for (const auto& [asked, installed] : kFamilies) {
    if (key == asked) return std::string(installed);
  }
  // An unlisted name goes back exactly as asked, capitals included. "Times New Roman" does not get
  // here: lowered, it matches its entry and yields "Liberation Serif".
  return std::string(family);
}

}  // namespace sorlen::infrastructure::pdf
