/*
 * Assigns each row a page and a top position in one pass, without drawing.
 */
#include "infrastructure/pdf/layout.h"

namespace sorlen::infrastructure::pdf {

Layout ComputeLayout(const Margins& margins, const std::vector<Row>& rows, double footer_height) {
  Layout layout;
  layout.body_top = margins.top;
  layout.body_bottom = kPageHeightMm - margins.bottom - footer_height;
  layout.rows.reserve(rows.size());
  double y = layout.body_top;
  for (const Row& row : rows) {
    // With default margins and no footer the body ends at 276.9975: rows of 100 mm start at 10 and
    // 110, and the third, which would end at 310, opens page 2 at 10.
    if (y + row.height > layout.body_bottom + kFitTolerance) {
      ++layout.page_count;
      y = layout.body_top;
    }
    layout.rows.push_back({layout.page_count, y});
    y += row.height;
  }
  return layout;
}

double HeightOf(const std::vector<Row>& rows) {
  double total = 0;
  for (const Row& row : rows) total += row.height;
  return total;
}

}  // namespace sorlen::infrastructure::pdf
