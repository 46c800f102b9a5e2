#pragma once

#include <vector>

#include "infrastructure/pdf/row.h"
#include "sri/documents.h"

namespace sorlen::sri {

// The closing row: a boxed additional-information half and a boxed totals half. The
// invoice's also shows the payment and, when there is one, the tip (50 mm, 54 mm with a
// tip); the credit note's is 60 mm.
std::vector<infrastructure::pdf::Row> BuildFooter(const Factura& factura);
std::vector<infrastructure::pdf::Row> BuildFooterNC(const NotaCredito& notaCredito);

}  // namespace sorlen::sri
