#pragma once

#include <chrono>
#include <ctime>
#include <string>

#include "base/date.h"

namespace sorlen::base {

// An instant, as audit times and receipt dates are kept.
using Timestamp = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

Timestamp Now();

// Broken-down local time of the process's time zone.
std::tm ToLocalTm(Timestamp instant);
// The local calendar day of an instant.
Date LocalDate(Timestamp instant);
// strftime of the local time ("%Y/%m/%d %H:%M:%S").
std::string FormatLocal(Timestamp instant, const char* pattern);

// Ecuador's fixed offset, used for signing times whatever the machine's zone.
inline constexpr std::chrono::minutes kEcuadorOffset{-5 * 60};
// strftime of the wall time at a fixed UTC offset; %z is not supported, callers write the offset.
std::string FormatAtOffset(Timestamp instant, std::chrono::minutes offset, const char* pattern);
// The calendar day of an instant at a fixed UTC offset.
Date DateAtOffset(Timestamp instant, std::chrono::minutes offset);

}  // namespace sorlen::base
