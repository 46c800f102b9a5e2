#pragma once

#include <cstdint>
#include <vector>

namespace sorlen::domain {

// One page of a listing.
template <typename T>
struct PaginatedResult {
  std::vector<T> Data;          // the page
  std::int64_t TotalCount = 0;  // rows matching over all pages
  std::int64_t Page = 0;        // from 1
  std::int64_t PageSize = 0;
  std::int64_t TotalPages = 0;
};

// The number of pages that `total_count` rows fill, the last one possibly partial.
// A page size below 1 cannot page anything and gives 0.
constexpr std::int64_t TotalPagesFor(std::int64_t total_count, std::int64_t page_size) {
  if (page_size < 1 || total_count < 1) return 0;
  return (total_count + page_size - 1) / page_size;
}

}  // namespace sorlen::domain
