#pragma once

#include <cstdint>
#include <string_view>

#include "base/context.h"
#include "base/error.h"
#include "domain/unit_of_work.h"

// What a credit note and the taking back of its void decide on the rows of that void, under
// the row locks they both take.
namespace sorlen::application::service {

// Why a void is no longer there to be taken back or credited (kind InvalidInput).
inline constexpr std::string_view kVoidTakenBack =
    "la anulación de esta venta ya fue revertida y la venta está vigente de nuevo";

// Locks, until `unit`'s database transaction ends, the sale `sale_id` and then the movement
// `void_id` that voids it: the order in which the void (sale, then the new movement) and the
// invoice emission (sale) lock them, so none of them deadlocks with another. Then checks, on
// the rows as stored, that the void still stands: the movement exists and voids that sale,
// and the sale is voided (kVoidTakenBack otherwise). The credit note and the revert both start
// here, so whichever comes second sees what the first stored.
base::Status LockStandingVoid(const base::Context& ctx, domain::UnitOfWork& unit, std::int64_t void_id,
                              std::int64_t sale_id);

// Locks, until `unit`'s database transaction ends, the rows a step on the receipt of `movement_id`
// takes: the sale a voiding movement voids, then the movement itself, in LockStandingVoid's
// order. Returns the movement's state as LockTransactionState reads it.
base::Result<domain::Transaction> LockMovementOfReceipt(const base::Context& ctx, domain::UnitOfWork& unit,
                                                        std::int64_t movement_id);

// CheckCreditNoteCustomer on the customer of the sale `sale_id` as stored, read through
// `unit` (after the sale's row lock). A customer that is not found is no final consumer as far
// as this rule knows; a read that fails otherwise is returned.
base::Status CheckCreditNoteCustomerOf(const base::Context& ctx, domain::UnitOfWork& unit, std::int64_t sale_id);

}  // namespace sorlen::application::service
