/*
 * Tests the money fields of a transaction's own row one after another and stops at the first that
 * does not fit, so the error names a single amount even when several are too large.
 */
#include "domain/transaction_amounts.h"

#include <string>
#include <utility>

#include "domain/amount_columns.h"

namespace sorlen::domain {

namespace {

std::string Money(const base::Decimal& value) { return "$" + value.ToFixed(2); }

}  // namespace

base::Status CheckAmountsFitColumns(const Transaction& transaction) {
  // The total first: a line too large for the sale shows there before anywhere else.
  const std::pair<const char*, double> amounts[] = {
      {"el total", transaction.Amount},
      {"el subtotal 15%", transaction.Subtotal15},
      {"el subtotal 0%", transaction.Subtotal0},
      {"el IVA", transaction.TaxAmount},
      {"la propina", transaction.TipAmount},
      {"la base de los reembolsos", transaction.TotalReimbursementBase},
      {"el IVA de los reembolsos", transaction.TotalReimbursementTax},
  };
  for (const auto& [name, amount] : amounts) {
    const auto value = base::Decimal::FromDouble(amount);
    // The order matters: an amount with no decimal form leaves value empty and is skipped before
    // *value is read.
    if (!value || FitsColumn(*value)) continue;
    return base::Fail(std::string(name) + " (" + Money(*value) + ") supera el máximo que se puede guardar (" +
                          Money(LargestValue()) + ")",
                      base::ErrorKind::InvalidInput);
  }
  // Reached only when no amount was refused; the empty Status means success.
  return {};
}

}  // namespace sorlen::domain
