#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "infrastructure/pdf/row.h"
#include "sri/documents.h"
#include "sri/zoned_time.h"

namespace sorlen::sri {

// The RIDE's header: the issuer's half with its logo (or "NO TIENE LOGO" when `logoPath`
// is empty) and the boxed half with the document's number, authorization and access-key
// barcode. One row of 90 mm, plus 4 mm each for a withholding resolution and a RIMPE text.
std::vector<infrastructure::pdf::Row> BuildHeader(const Factura& factura, const std::filesystem::path& logoPath,
                                                  const ZonedTime& authDate, std::string_view authNumber);
std::vector<infrastructure::pdf::Row> BuildHeaderNC(const NotaCredito& notaCredito,
                                                    const std::filesystem::path& logoPath, const ZonedTime& authDate,
                                                    std::string_view authNumber);

}  // namespace sorlen::sri
