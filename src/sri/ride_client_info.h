#pragma once

#include <vector>

#include "infrastructure/pdf/row.h"
#include "sri/documents.h"

namespace sorlen::sri {

// The buyer's block: one boxed row. The invoice's is 24 mm, 27 mm when it shows both a
// remission guide and a plate; the credit note's also names the modified invoice and the
// reason, 35 mm, 39 mm with a plate.
std::vector<infrastructure::pdf::Row> BuildClientInfo(const Factura& factura);
std::vector<infrastructure::pdf::Row> BuildClientInfoNC(const NotaCredito& notaCredito);

}  // namespace sorlen::sri
