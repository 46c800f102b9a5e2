#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace sorlen::infrastructure::persistence::db {

// An instant as PostgreSQL reads it whatever the session's TimeZone: UTC with an explicit
// offset, to the microsecond ("2025-01-02 03:04:05.000006+00").
std::string TimestampText(base::Timestamp instant);

// A timestamptz as the server writes it in the ISO DateStyle, in any session TimeZone
// ("2025-01-02 08:34:05.123456+05:30", "1799-12-31 20:29:08-03:30:52"). Years BC,
// "infinity" and other styles are nothing.
std::optional<base::Timestamp> ParseTimestamptz(std::string_view text);

}  // namespace sorlen::infrastructure::persistence::db
