/*
 * Checks a document's settings and rows before they are drawn, and returns the first problem found
 * as an error that says where it is. The body and footer checks share one path from rows to
 * columns to components, which extends the location text at each level, as in "footer row 2,
 * column 3, component 1". Numbers are tested for being finite as well as in range, since NaN and
 * infinity would slip through some of the comparisons.
 */
#include "infrastructure/pdf/validation.h"

#include <charconv>
#include <cmath>
#include <string>

#include "infrastructure/pdf/layout.h"

namespace sorlen::infrastructure::pdf {

namespace {

// Joins several lambdas into one visitor. A component type that none of them accepts fails to
// compile.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

// Shortest text of a number, whatever the process's locale.
std::string Num(double value) {
  // The longest shortest-form double takes 24 characters, so 32 are enough.
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Zero is a size: it stands for no border, no margin or a row without height.
bool IsSize(double value) { return std::isfinite(value) && value >= 0; }
bool IsPercent(double value) { return std::isfinite(value) && value > 0 && value <= 100; }

base::Status CheckComponent(const Component& component, const std::string& where) {
  return std::visit(
      Overloaded{
          [&](const Text& text) -> base::Status {
            const TextProps& p = text.props;
            // An unset size passes here because the default font that replaces it is checked by
            // CheckConfig.
            if (p.size && !(std::isfinite(*p.size) && *p.size > 0)) {
              return base::Fail(where + ": font size " + Num(*p.size) + " is not a positive size");
            }
            // Negative offsets are accepted; they move the text out over the cell's edge.
            if (!std::isfinite(p.top) || !std::isfinite(p.left) || !std::isfinite(p.right)) {
              return base::Fail(where + ": text offsets must be finite");
            }
            return {};
          },
          [&](const Image& image) -> base::Status {
            if (!IsPercent(image.percent)) {
              return base::Fail(where + ": image percentage " + Num(image.percent) + " is not above 0 and at most 100");
            }
            return {};
          },
          [&](const Barcode& barcode) -> base::Status {
            if (!IsPercent(barcode.percent)) {
              return base::Fail(where + ": barcode percentage " + Num(barcode.percent) +
                                " is not above 0 and at most 100");
            }
            if (!std::isfinite(barcode.left) || !std::isfinite(barcode.top)) {
              return base::Fail(where + ": barcode offsets must be finite");
            }
            return {};
          },
      },
      component);
}

base::Status CheckStyle(const std::optional<CellStyle>& style, const std::string& where) {
  if (style && !IsSize(style->border)) {
    return base::Fail(where + ": border " + Num(style->border) + " mm is not a size");
  }
  return {};
}

base::Status CheckRow(const Row& row, const std::string& where, double room) {
  // This must precede the comparison with `room`, which a NaN height would pass.
  if (!IsSize(row.height)) return base::Fail(where + ": height " + Num(row.height) + " mm is not a size");
  // The tolerance lets through a row that is too tall only by a rounding error.
  if (row.height > room + kFitTolerance) {
    return base::Fail(where + " is " + Num(row.height) + " mm high and does not fit in a page body of " + Num(room) +
                      " mm");
  }
  if (auto ok = CheckStyle(row.style, where); !ok) return ok;
  // A gap has no columns, so the sum of twelve is not asked of it.
  if (row.cols.empty()) return {};
  int sum = 0;
  for (std::size_t c = 0; c < row.cols.size(); ++c) {
    const Col& col = row.cols[c];
    const std::string col_where = where + ", column " + std::to_string(c + 1);
    // Each width is checked as well as the sum, or widths of 18 and -6 would pass as 12.
    if (col.width < 1 || col.width > kGridColumns) {
      return base::Fail(col_where + ": width " + std::to_string(col.width) +
                        " is not a whole number of twelfths from 1 to 12");
    }
    sum += col.width;
    if (auto ok = CheckStyle(col.style, col_where); !ok) return ok;
    for (std::size_t k = 0; k < col.components.size(); ++k) {
      auto ok = CheckComponent(col.components[k], col_where + ", component " + std::to_string(k + 1));
      if (!ok) return ok;
    }
  }
  if (sum != kGridColumns) {
    return base::Fail(where + ": column widths add up to " + std::to_string(sum) + " twelfths, not 12");
  }
  return {};
}

base::Status CheckRows(const std::vector<Row>& rows, const char* name, double room) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (auto ok = CheckRow(rows[r], std::string(name) + " " + std::to_string(r + 1), room); !ok) return ok;
  }
  return {};
}

}  // namespace

base::Status CheckConfig(const DocumentConfig& config) {
  const Margins& m = config.margins;
  // Margins of 105 mm on both sides of a 210 mm page leave a width of 0, which is refused.
  if (!IsSize(m.left) || !IsSize(m.right) || !IsSize(m.top) || !IsSize(m.bottom) || !(ContentWidth(m) > 0) ||
      !(UsableHeight(m) > 0)) {
    return base::Fail("page margins must be sizes of at least 0 mm that leave room for content");
  }
  const double size = config.default_font.size;
  if (!(std::isfinite(size) && size > 0)) {
    return base::Fail("default font size " + Num(size) + " is not a positive size");
  }
  return {};
}

// The heights are not added up here, as the body may run over several pages.
base::Status CheckBodyRows(const std::vector<Row>& rows, double body_height) {
  return CheckRows(rows, "row", body_height);
}

base::Status CheckFooterRows(const std::vector<Row>& rows, double usable_height) {
  // Each row is checked first, so the sum below is made of valid heights. With 200 mm usable, two
  // rows of 150 mm pass one by one but fail together at 300 mm.
  if (auto ok = CheckRows(rows, "footer row", usable_height); !ok) return ok;
  const double height = HeightOf(rows);
  if (height > usable_height + kFitTolerance) {
    return base::Fail("footer of " + Num(height) + " mm does not fit in the page's usable height of " +
                      Num(usable_height) + " mm");
  }
  return {};
}

}  // namespace sorlen::infrastructure::pdf
