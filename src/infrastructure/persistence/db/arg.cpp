/*
 * Renders integers, decimals and timestamps as the text that Arg holds for binding.
 */
#include "infrastructure/persistence/db/arg.h"

#include <charconv>

#include "infrastructure/persistence/db/timestamp_text.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

template <typename Int>
std::string IntText(Int value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
  // out of room and ec needs no check.
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

}  // namespace

Arg::Arg(std::int32_t value) : text_(IntText(value)) {}

Arg::Arg(std::int64_t value) : text_(IntText(value)) {}

Arg::Arg(const Numeric& value) {
  if (value) {
    text_ = value->ToString();
  } else {
    // text_ stays empty here, just as for NULL, so only Problem() tells the two apart.
    problem_ = value.error();
  }
}

Arg::Arg(base::Timestamp value) : text_(TimestampText(value)) {}

}  // namespace sorlen::infrastructure::persistence::db
