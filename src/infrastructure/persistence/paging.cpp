/*
 * Computes the offset of a page: page 3 of 20 rows starts at 20 * 2 = 40.
 */
#include "infrastructure/persistence/paging.h"

#include <limits>

namespace sorlen::infrastructure::persistence {

base::Result<std::int64_t> PageOffset(std::int64_t page, std::int64_t page_size) {
  // The size test comes first to keep zero out of the division, which bounds the product before it
  // is computed.
  if (page < 1 || page_size < 1 || page - 1 > std::numeric_limits<std::int64_t>::max() / page_size) {
    return base::Fail("invalid page or page size", base::ErrorKind::InvalidInput);
  }
  return page_size * (page - 1);
}

}  // namespace sorlen::infrastructure::persistence
