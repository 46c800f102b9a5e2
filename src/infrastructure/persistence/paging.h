#pragma once

#include <cstdint>

#include "base/error.h"

namespace sorlen::infrastructure::persistence {

// The offset of a page (from 1) of `page_size` rows, refused with InvalidInput where no page
// can start: a page or size below 1, or an offset past what the server can count.
base::Result<std::int64_t> PageOffset(std::int64_t page, std::int64_t page_size);

}  // namespace sorlen::infrastructure::persistence
