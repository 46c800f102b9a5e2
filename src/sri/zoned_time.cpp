/*
 * Pairs an instant with the local zone's UTC offset in whole minutes: -18000 seconds becomes -300.
 */
#include "sri/zoned_time.h"

namespace sorlen::sri {

ZonedTime InLocalZone(base::Timestamp instant) {
  const std::tm local = base::ToLocalTm(instant);
  return {instant, std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff))};
}

}  // namespace sorlen::sri
