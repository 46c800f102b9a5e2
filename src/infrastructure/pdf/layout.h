#pragma once

#include <vector>

#include "infrastructure/pdf/document_config.h"
#include "infrastructure/pdf/row.h"

namespace sorlen::infrastructure::pdf {

// Where a body row landed: its page (from 1) and its top in millimetres from the page's top.
struct PlacedRow {
  int page = 1;
  double top = 0;
  bool operator==(const PlacedRow&) const = default;
};

// The pages a document takes, worked out before anything is drawn so the page count is
// known to every page number.
struct Layout {
  int page_count = 1;
  double body_top = 0;     // mm from the page's top
  double body_bottom = 0;  // where the body ends: the footer's top
  std::vector<PlacedRow> rows;  // one per body row, in order
};

// Heights are sums of decimal millimetres; a row that fits exactly must not move, or be
// refused, for a rounding crumb.
inline constexpr double kFitTolerance = 1e-6;

// Fills pages top to bottom: a row that does not fit in what is left of a page goes whole
// to the top of the next. Rows must already be checked to fit an empty page's body.
Layout ComputeLayout(const Margins& margins, const std::vector<Row>& rows, double footer_height);

// Total height of a list of rows.
double HeightOf(const std::vector<Row>& rows);

}  // namespace sorlen::infrastructure::pdf
