#pragma once

#include <filesystem>
#include <string_view>

#include "infrastructure/pdf/document.h"
#include "sri/documents.h"
#include "sri/zoned_time.h"

namespace sorlen::sri {

// The RIDE laid out and ready to generate: A4 portrait, 10 mm side and top margins, the
// builder's bottom margin, "arial" 10 pt black; header, 2 mm, buyer, 2 mm, lines, 2 mm,
// totals. Nothing is drawn until the document is generated.
infrastructure::pdf::Document FacturaRideDocument(const Factura& factura, const std::filesystem::path& logoPath,
                                                  const ZonedTime& authDate, std::string_view authNumber);
infrastructure::pdf::Document NotaCreditoRideDocument(const NotaCredito& notaCredito,
                                                      const std::filesystem::path& logoPath,
                                                      const ZonedTime& authDate, std::string_view authNumber);

}  // namespace sorlen::sri
