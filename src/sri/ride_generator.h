#pragma once

#include <filesystem>
#include <string_view>

#include "base/error.h"
#include "sri/documents.h"
#include "sri/zoned_time.h"

namespace sorlen::sri {

// Renders the RIDE, the printable PDF of an authorized receipt, from the record decoded
// from its stored XML. It reads nothing else and keeps nothing between calls, so any
// number of tasks may use one generator at once.
class RideGenerator {
 public:
  // Writes the invoice's RIDE to `ridePath`, replacing the file's content. `logoPath` may
  // be empty; a logo that cannot be read still yields a RIDE, with a short error text in
  // its place. A generation failure is "error generando RIDE: <cause>" and writes
  // nothing; a failure to write the file is returned as it is.
  base::Status GenerateFacturaRide(const Factura& factura, const std::filesystem::path& ridePath,
                                   const std::filesystem::path& logoPath, const ZonedTime& authDate,
                                   std::string_view authNumber) const;

  // The same for a credit note; a generation failure is "error generando RIDE NC: <cause>".
  base::Status GenerateNotaCreditoRide(const NotaCredito& notaCredito, const std::filesystem::path& ridePath,
                                       const std::filesystem::path& logoPath, const ZonedTime& authDate,
                                       std::string_view authNumber) const;
};

}  // namespace sorlen::sri
