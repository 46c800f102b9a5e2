#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "domain/read_models.h"
#include "domain/reimbursement.h"
#include "domain/transaction.h"
#include "domain/transaction_filters.h"
#include "domain/transaction_item.h"
#include "infrastructure/persistence/db/transaction_items_queries.h"
#include "infrastructure/persistence/db/transaction_listing_queries.h"
#include "infrastructure/persistence/mappers.h"

// Rows of the transaction statements as domain records, and records as statement values.
// NULL columns read as the field's zero value; amounts pass through the exact decimal.
namespace sorlen::infrastructure::persistence {

// Without running balance, items, reimbursements or customer. The latest receipt, when there
// is one, carries only what the row holds (no issuer, XML or authority message).
domain::Transaction MapDBTransactionRowToDomain(const db::GetTransactionByIDRow& row);
domain::TransactionSummary MapListFullRowToSummary(const db::ListFullTransactionsRow& row);
domain::TransactionItem MapDBTransactionItemToDomain(const db::GetTransactionItemsRow& row);
domain::Reimbursement MapDBReimbursementToDomain(const db::Reimbursement& row);

db::CreateTransactionItemParams MapItemToParams(const domain::TransactionItem& item, std::int64_t transaction_id,
                                                base::Timestamp now);
db::CreateReimbursementParams MapReimbursementToParams(const domain::Reimbursement& reimbursement,
                                                       std::int64_t transaction_id, base::Timestamp now);
// The listing's filter values: an absent account lists every account; zero dates and empty
// texts do not filter, but a present empty category type does.
db::CountFullTransactionsParams MapFiltersToParams(std::optional<std::int64_t> account_id,
                                                   const domain::TransactionFilters& filters,
                                                   const std::optional<std::string>& search);

// An id of a 32-bit column at the records' width.
std::optional<std::int64_t> WidenID(const std::optional<std::int32_t>& id);

// The columns of `transactions` alone, for every statement whose row carries them all under
// their own names; the caller adds what its row joins (category, users, receipt).
template <typename Row>
domain::Transaction MapTransactionColumns(const Row& row) {
  domain::Transaction transaction;
  transaction.ID = row.ID;
  transaction.CreatedAt = row.CreatedAt;
  transaction.UpdatedAt = row.UpdatedAt;
  transaction.TransactionNumber = row.TransactionNumber;
  transaction.Amount = row.Amount.ToDouble();
  transaction.TransactionDate = row.TransactionDate;
  transaction.Description = MapTextToString(row.Description);
  transaction.RemissionGuide = MapTextToString(row.RemissionGuide);
  transaction.PaymentMethodCode = MapTextToString(row.PaymentMethodCode);
  transaction.PaymentTerm = MapInt4ToInt(row.PaymentTerm);
  transaction.PaymentTimeUnit = MapTextToString(row.PaymentTimeUnit);
  transaction.TipAmount = MapNumericToFloat(row.TipAmount);
  transaction.PlateNumber = MapTextToString(row.PlateNumber);
  transaction.OriginalSupplierRUC = MapTextToString(row.OriginalSupplierRuc);
  transaction.OriginalReceiptNumber = MapTextToString(row.OriginalReceiptNumber);
  transaction.AccountID = MapInt4ToInt(row.AccountID);
  transaction.CategoryID = MapInt4ToInt(row.CategoryID);
  transaction.Subtotal15 = row.Subtotal15.ToDouble();
  transaction.Subtotal0 = row.Subtotal0.ToDouble();
  transaction.TaxAmount = row.TaxAmount.ToDouble();
  transaction.TaxPayerID = WidenID(row.TaxPayerID);
  transaction.TotalReimbursementBase = MapNumericToFloat(row.TotalReimbursementBase);
  transaction.TotalReimbursementTax = MapNumericToFloat(row.TotalReimbursementTax);
  transaction.AttachmentPath = row.AttachmentPath;
  transaction.IsVoided = row.IsVoided;
  transaction.VoidedByTransactionID = WidenID(row.VoidedByTransactionID);
  transaction.VoidsTransactionID = WidenID(row.VoidsTransactionID);
  transaction.CreatedByID = MapInt4ToInt(row.CreatedByID);
  transaction.UpdatedByID = MapInt4ToInt(row.UpdatedByID);
  return transaction;
}

}  // namespace sorlen::infrastructure::persistence
