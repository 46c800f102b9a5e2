#pragma once

#include <optional>
#include <string>

#include "infrastructure/pdf/row.h"

namespace sorlen::infrastructure::pdf {

// The page is always A4 portrait; positions in millimetres, font sizes in points.
inline constexpr double kPageWidthMm = 210.0;
inline constexpr double kPageHeightMm = 297.0;
inline constexpr int kGridColumns = 12;
inline constexpr double kMmPerPoint = 25.4 / 72.0;

struct Margins {
  double left = 10;
  double right = 10;
  double top = 10;
  // The layout's customary default, which fixes where a page's body ends.
  double bottom = 20.0025;
};

struct Font {
  std::string family = "arial";
  FontStyle style = FontStyle::Regular;
  double size = 10;  // points
  Color color = {};
};

struct DocumentConfig {
  Margins margins = {};
  Font default_font = {};  // every text takes what it does not set itself
  // When set, printed centred in the bottom margin of every page in the default font,
  // with "{current}" and "{total}" replaced by the page's number and the page count.
  std::optional<std::string> page_numbers = std::nullopt;
};

inline double ContentWidth(const Margins& m) { return kPageWidthMm - m.left - m.right; }
inline double UsableHeight(const Margins& m) { return kPageHeightMm - m.top - m.bottom; }

}  // namespace sorlen::infrastructure::pdf
