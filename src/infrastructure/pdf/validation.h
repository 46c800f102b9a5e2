#pragma once

#include <vector>

#include "base/error.h"
#include "infrastructure/pdf/document_config.h"
#include "infrastructure/pdf/row.h"

namespace sorlen::infrastructure::pdf {

// Margins that leave room for a page and a usable default font.
base::Status CheckConfig(const DocumentConfig& config);

// Every body row: a size, columns of whole twelfths adding up to twelve, sound components,
// and no taller than an empty page's body (else it could never be placed).
base::Status CheckBodyRows(const std::vector<Row>& rows, double body_height);

// The footer rows, checked like body rows, and together no taller than the page's usable height.
base::Status CheckFooterRows(const std::vector<Row>& rows, double usable_height);

}  // namespace sorlen::infrastructure::pdf
