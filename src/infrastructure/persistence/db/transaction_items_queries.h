/*
 * Declares the values that go into and come out of the statements on a transaction's items and
 * reimbursements, and the class that runs them. The Params structs carry what an insert binds,
 * without an id, since the insert returns it; the row structs carry what a select yields, id
 * included. Amounts go in as Numeric and come back as base::Decimal.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "infrastructure/persistence/db/arg.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// The fields stand in the order of the INSERT's columns, which makes the value list easy to check
// against it.
struct CreateTransactionItemParams {
  std::int64_t TransactionID = 0;
  std::string Description;
  Numeric Quantity;
  Numeric UnitPrice;
  std::int64_t TaxRate = 0;
  Numeric Subtotal;
  // The statement has no default for either time, so a value left unset here is sent as it stands.
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  // Without a value the column gets NULL, which GetTransactionItems later reports as "GEN".
  std::optional<std::string> ProductCode;
  std::optional<std::string> AuxCode;
  Numeric Discount;
};

// Differs from the stored row where a code or the discount is NULL, as the query has already put
// the default in its place.
struct GetTransactionItemsRow {
  std::int32_t ID = 0;
  std::int32_t TransactionID = 0;
  std::string Description;
  base::Decimal Quantity;
  base::Decimal UnitPrice;
  std::int32_t TaxRate = 0;
  base::Decimal Subtotal;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  std::string ProductCode;  // "GEN" for NULL
  std::string AuxCode;      // "" for NULL
  base::Decimal Discount;   // 0 for NULL
};

struct CreateReimbursementParams {
  std::int64_t TransactionID = 0;
  std::string ProviderIDType;
  std::string ProviderIDNumber;
  std::optional<std::string> ProviderCountryCode;
  std::string ProviderType;
  std::optional<std::string> DocType;
  std::string DocEstab;
  std::string DocPtoEmi;
  std::string DocSecuencial;
  std::string DocAuthCode;
  std::optional<base::Date> IssueDate;
  Numeric TaxBase0;
  Numeric TaxBase15;
  Numeric TaxAmount;
  Numeric Total;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// A row of `reimbursements`, every column in table order.
struct Reimbursement {
  std::int32_t ID = 0;
  // Read as 32 bits, although the parameters take the same id as 64.
  std::int32_t TransactionID = 0;
  std::string ProviderIDType;
  std::string ProviderIDNumber;
  std::optional<std::string> ProviderCountryCode;
  std::string ProviderType;
  std::optional<std::string> DocType;
  std::string DocEstab;
  std::string DocPtoEmi;
  std::string DocSecuencial;
  std::string DocAuthCode;
  std::optional<base::Date> IssueDate;
  // Empty for NULL, so code that adds up these four amounts has to choose what a missing one
  // counts for.
  std::optional<base::Decimal> TaxBase0;
  std::optional<base::Decimal> TaxBase15;
  std::optional<base::Decimal> TaxAmount;
  std::optional<base::Decimal> Total;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// Statements of `transaction_items` and `reimbursements`.
class TransactionItemsQueries : public QueryFamily {
 public:
  // Gives the new row's id.
  base::Result<std::int32_t> CreateReimbursement(const base::Context& ctx, const CreateReimbursementParams& arg) const;
  base::Result<std::int32_t> CreateTransactionItem(const base::Context& ctx,
                                                   const CreateTransactionItemParams& arg) const;
  // Takes the transaction's id, not a reimbursement's, and removes all of its rows.
  base::Status DeleteReimbursements(const base::Context& ctx, std::int64_t transaction_id) const;
  base::Status DeleteTransactionItems(const base::Context& ctx, std::int64_t transaction_id) const;
  // By id.
  base::Result<std::vector<GetTransactionItemsRow>> GetTransactionItems(const base::Context& ctx,
                                                                        std::int64_t transaction_id) const;
  // In no particular order.
  base::Result<std::vector<Reimbursement>> GetTransactionReimbursements(const base::Context& ctx,
                                                                        std::int64_t transaction_id) const;
};

}  // namespace sorlen::infrastructure::persistence::db
