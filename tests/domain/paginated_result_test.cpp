/*
 * Checks the page count for a number of rows.
 */
#include "domain/paginated_result.h"

#include <gtest/gtest.h>

namespace sorlen::domain {
namespace {

TEST(PaginatedResultTest, TotalPagesRoundUp) {
  struct Case {
    std::int64_t count, page_size, want;
  };
  // A started page counts in full, so 21 rows by 10 give 3. A page size of 0 or less gives 0
  // instead of dividing.
  const Case cases[] = {
      {0, 10, 0}, {1, 10, 1}, {10, 10, 1}, {11, 10, 2}, {21, 10, 3}, {25, 10, 3},
      {5, 1, 5},  {5, 0, 0},  {5, -3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TotalPagesFor(c.count, c.page_size), c.want) << c.count << " rows, pages of " << c.page_size;
  }
}

}  // namespace
}  // namespace sorlen::domain
