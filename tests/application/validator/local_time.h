#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/date.h"

namespace sorlen::application::validator::testing {

// The instant of a local wall time on a calendar day, in the process's time zone.
inline base::Timestamp LocalInstant(base::Date day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = day.Year() - 1900;
  tm.tm_mon = static_cast<int>(day.Month()) - 1;
  tm.tm_mday = static_cast<int>(day.Day());
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return std::chrono::time_point_cast<std::chrono::microseconds>(
      std::chrono::system_clock::from_time_t(std::mktime(&tm)));
}

// Sets the process's time zone for the object's lifetime and restores it afterwards,
// re-reading TZ both times so later local-time conversions see the change.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace sorlen::application::validator::testing
