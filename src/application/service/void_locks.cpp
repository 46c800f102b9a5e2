/*
 * Takes the row locks of a sale and its void in one order, sale first, and judges the void on what
 * those locking reads return. LockMovementOfReceipt has to read the movement once before locking,
 * because only that row tells which sale comes first. CheckCreditNoteCustomerOf only gathers the
 * stored customer and leaves the rule to CheckCreditNoteCustomer.
 */
#include "application/service/void_locks.h"

#include <string>

#include "application/service/void_path.h"

namespace sorlen::application::service {

namespace {

bool IsMissing(const base::Error& error) { return error.Is(base::ErrorKind::NotFound) || base::IsNoRows(error); }

}  // namespace

base::Status LockStandingVoid(const base::Context& ctx, domain::UnitOfWork& unit, std::int64_t void_id,
                              std::int64_t sale_id) {
  auto sale = unit.Transactions().LockTransactionState(ctx, sale_id);
  if (!sale) return base::Wrap(sale.error(), "error al obtener la venta anulada");
  auto voiding = unit.Transactions().LockTransactionState(ctx, void_id);
  if (!voiding) {
    // A missing movement means the void was taken back, which is an answer for the user; other
    // failures stay read errors.
    if (IsMissing(voiding.error())) return base::Fail(std::string(kVoidTakenBack), base::ErrorKind::InvalidInput);
    return base::Wrap(voiding.error(), "error al obtener la anulación");
  }
  // VoidsTransactionID is optional, and an empty one equals no `sale_id`, so a movement that voids
  // nothing is refused here too.
  if (voiding->VoidsTransactionID != sale_id) {
    return base::Fail("la transacción " + std::to_string(void_id) + " no es la anulación de la venta " +
                          std::to_string(sale_id),
                      base::ErrorKind::InvalidInput);
  }
  if (!sale->IsVoided) return base::Fail(std::string(kVoidTakenBack), base::ErrorKind::InvalidInput);
  return {};
}

base::Result<domain::Transaction> LockMovementOfReceipt(const base::Context& ctx, domain::UnitOfWork& unit,
                                                        std::int64_t movement_id) {
  // What a movement voids never changes: it is read before any lock.
  auto movement = unit.Transactions().GetTransactionByID(ctx, movement_id, {});
  if (!movement) return base::Wrap(movement.error(), "error obteniendo transacción");
  if (movement->VoidsTransactionID) {
    // Only the lock and its failure matter here; the sale's state is dropped.
    if (auto sale = unit.Transactions().LockTransactionState(ctx, *movement->VoidsTransactionID); !sale) {
      return base::Wrap(sale.error(), "error al obtener la venta anulada");
    }
  }
  // For a movement that voids nothing, this is the only lock taken.
  auto locked = unit.Transactions().LockTransactionState(ctx, movement_id);
  if (!locked) return base::Wrap(locked.error(), "error obteniendo transacción");
  return locked;
}

base::Status CheckCreditNoteCustomerOf(const base::Context& ctx, domain::UnitOfWork& unit, std::int64_t sale_id) {
  auto sale = unit.Transactions().GetTransactionByID(ctx, sale_id, {});
  if (!sale) return base::Wrap(sale.error(), "error al obtener la venta anulada");
  if (!sale->TaxPayerID) return CheckCreditNoteCustomer(std::nullopt);
  auto customer = unit.TaxPayers().GetByID(ctx, *sale->TaxPayerID, {});
  if (!customer) {
    // Only a missing customer counts as none. Another failure must not, or a final consumer could
    // pass unnoticed.
    if (IsMissing(customer.error())) return CheckCreditNoteCustomer(std::nullopt);
    return base::Wrap(customer.error(), "error al obtener el cliente de la venta");
  }
  return CheckCreditNoteCustomer(*customer);
}

}  // namespace sorlen::application::service
