#include "ui/components/transaction/receipt_rules.h"

#include "domain/codes.h"

namespace sorlen::ui::components::transaction {

bool ReceiptIsOpen(std::string_view status) {
  return status.empty() || status == domain::kStatusDevuelta || status == domain::kStatusRechazado ||
         status == domain::kStatusNoAutorizado;
}

std::string ClosedReceiptMessage(std::string_view status) {
  return "no se puede editar la venta: su comprobante electrónico está en estado \"" + std::string(status) +
         "\"; solo se editan ventas sin comprobante o con el comprobante devuelto, rechazado o no autorizado";
}

}  // namespace sorlen::ui::components::transaction
