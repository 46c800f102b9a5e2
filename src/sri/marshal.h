#pragma once

#include <string>

#include "sri/documents.h"

namespace sorlen::sri {

// The document text to sign and send: the XML declaration followed at once by the root
// element, with no whitespace anywhere. The record's `ID` becomes "comprobante" and an
// empty `Version` the schema's ("1.1.0" invoice, "1.0.0" credit note), in the caller's
// record too. Writing text cannot fail: bad UTF-8 is written as U+FFFD.
std::string MarshalFactura(Factura& factura);
std::string MarshalNotaCredito(NotaCredito& notaCredito);

}  // namespace sorlen::sri
