#pragma once

#include <string_view>

#include "base/error.h"
#include "sri/documents.h"

namespace sorlen::sri {

// Reads a stored document (ours as signed, or the authority's authorized copy) back into
// its record. The signature and any other element the record lacks are skipped; a root
// element of another name is an error. Parsed as outside XML: a DOCTYPE is refused.
base::Result<Factura> UnmarshalFactura(std::string_view xml);
base::Result<NotaCredito> UnmarshalNotaCredito(std::string_view xml);

}  // namespace sorlen::sri
