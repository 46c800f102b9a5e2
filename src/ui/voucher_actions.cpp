#include "ui/ui.h"

namespace sorlen::ui {

// Stands in until the voucher view exists; opening it is that view's own change.
void UI::openVoucher(std::int64_t /*transaction_id*/, bool /*auto_emit*/) {}

}  // namespace sorlen::ui
