#pragma once

#include <string_view>

namespace sorlen::domain {

// Why a transaction cannot be voided at all: the service checks it first, the repository
// again under the row lock as it stores the void.
inline constexpr std::string_view kAlreadyVoided = "la transacción ya ha sido anulada";
inline constexpr std::string_view kVoidOfVoiding = "no se puede anular una transacción que ya es una anulación";

}  // namespace sorlen::domain
