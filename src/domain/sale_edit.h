#pragma once

#include <string>
#include <string_view>

#include "domain/codes.h"

namespace sorlen::domain {

// Whether a sale whose latest receipt is in `status` (empty: none) may still be edited: the
// invoice must be the sale as stored, so once a document went to the authority and was not
// refused, the sale stays as that document says.
inline bool ReceiptIsOpen(std::string_view status) { return status.empty() || IsRefusedStatus(status); }

// The refusal of an edit of a sale whose receipt went to the authority.
inline std::string ClosedReceiptMessage(std::string_view status) {
  return "no se puede editar la venta: su comprobante electrónico está en estado \"" + std::string(status) +
         "\"; solo se editan ventas sin comprobante o con el comprobante devuelto, rechazado o no autorizado";
}

}  // namespace sorlen::domain
