/*
 * Turns instants into calendar days and text, either in the process's time zone or at a fixed UTC
 * offset. Both routes reduce the instant to whole seconds, break it down into a std::tm and build
 * the result from that.
 */
#include "base/clock.h"

namespace sorlen::base {

namespace {

std::string Strftime(const std::tm& tm, const char* pattern) {
  char buffer[128];
  // strftime returns 0 when the text does not fit, which gives an empty string.
  const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
  return std::string(buffer, n);
}

std::tm UtcTm(std::time_t seconds) {
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  return tm;
}

std::time_t Seconds(Timestamp instant) {
  return std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(instant));
}

}  // namespace

Timestamp Now() { return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()); }

std::tm ToLocalTm(Timestamp instant) {
  const std::time_t seconds = Seconds(instant);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return tm;
}

Date LocalDate(Timestamp instant) {
  const std::tm tm = ToLocalTm(instant);
  // tm counts years from 1900 and months from 0: 124 and 2 mean March 2024.
  return *Date::FromYmd(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

std::string FormatLocal(Timestamp instant, const char* pattern) { return Strftime(ToLocalTm(instant), pattern); }

std::string FormatAtOffset(Timestamp instant, std::chrono::minutes offset, const char* pattern) {
  // Shifting first lets the UTC breakdown show the offset's wall time: 03:00 UTC at -300 minutes
  // reads 22:00 the day before.
  return Strftime(UtcTm(Seconds(instant + offset)), pattern);
}

Date DateAtOffset(Timestamp instant, std::chrono::minutes offset) {
  const std::tm tm = UtcTm(Seconds(instant + offset));
  return *Date::FromYmd(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

}  // namespace sorlen::base
