#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "infrastructure/pdf/document_config.h"
#include "infrastructure/pdf/layout.h"
#include "infrastructure/pdf/row.h"

namespace sorlen::infrastructure::pdf {

// Draws checked, laid-out rows into PDF bytes: each page's body rows, then its footer rows
// and page number. A picture or barcode that cannot be drawn leaves a short error text in
// its place; only a failure of the drawing library itself fails the whole.
base::Result<std::string> RenderPdf(const DocumentConfig& config, const Layout& layout, const std::vector<Row>& body,
                                    const std::vector<Row>& footer);

}  // namespace sorlen::infrastructure::pdf
