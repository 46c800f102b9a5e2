#pragma once

#include <string>
#include <string_view>

namespace sorlen::ui::components::transaction {

// Whether a sale with this receipt status may still be edited: no receipt, or one that the
// authority refused ("DEVUELTA", "RECHAZADO", "NO AUTORIZADO").
bool ReceiptIsOpen(std::string_view status);

// The refusal of an edit of a sale whose receipt went to the authority.
std::string ClosedReceiptMessage(std::string_view status);

}  // namespace sorlen::ui::components::transaction
