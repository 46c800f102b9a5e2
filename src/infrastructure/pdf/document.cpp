/*
 * Collects rows and a footer, then checks, lays out and renders them on request. Adding rows
 * checks nothing; their problems surface in ComputeLayout, which Generate runs first so that only
 * checked rows are rendered.
 */
#include "infrastructure/pdf/document.h"

#include <iterator>

#include "infrastructure/pdf/pdf_renderer.h"
#include "infrastructure/pdf/validation.h"

namespace sorlen::infrastructure::pdf {

Document::Document(DocumentConfig config) : config_(std::move(config)) {}

void Document::AddRow(Row row) { rows_.push_back(std::move(row)); }

void Document::AddRows(std::vector<Row> rows) {
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

base::Status Document::RegisterFooter(std::vector<Row> rows) {
  if (auto ok = CheckConfig(config_); !ok) return ok;
  if (auto ok = CheckFooterRows(rows, UsableHeight(config_.margins)); !ok) return ok;
  // Reached only after both checks, so a refused footer leaves the earlier one in place, and an
  // accepted one replaces it.
  footer_ = std::move(rows);
  return {};
}

base::Result<Layout> Document::ComputeLayout() const {
  if (auto ok = CheckConfig(config_); !ok) return std::unexpected(ok.error());
  const double footer_height = HeightOf(footer_);
  // The footer takes its height from every page: default margins leave 266.9975 mm, so with a 30
  // mm footer a body row may have 236.9975.
  if (auto ok = CheckBodyRows(rows_, UsableHeight(config_.margins) - footer_height); !ok) {
    return std::unexpected(ok.error());
  }
  return pdf::ComputeLayout(config_.margins, rows_, footer_height);
}

base::Result<Pdf> Document::Generate() const {
  auto layout = ComputeLayout();
  if (!layout) return std::unexpected(layout.error());
  auto bytes = RenderPdf(config_, *layout, rows_, footer_);
  if (!bytes) return std::unexpected(bytes.error());
  return Pdf(std::move(*bytes), layout->page_count);
}

}  // namespace sorlen::infrastructure::pdf
