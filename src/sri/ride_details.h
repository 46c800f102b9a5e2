#pragma once

#include <vector>

#include "infrastructure/pdf/row.h"
#include "sri/documents.h"

namespace sorlen::sri {

// The lines table: an 8 mm shaded heading row, then one 6 mm boxed row per line in the
// record's order. Rows that pass a page's end continue on the next page, unrepeated.
std::vector<infrastructure::pdf::Row> BuildDetailsRows(const Factura& factura);
std::vector<infrastructure::pdf::Row> BuildDetailsRowsNC(const NotaCredito& notaCredito);

}  // namespace sorlen::sri
