#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// A transaction with the names it refers to and its latest receipt. The joined columns are
// never NULL: "" / 0 / false stand for a missing category, user or receipt.
struct GetTransactionByIDRow {
  std::int32_t ID = 0;
  base::Decimal Amount;
  std::optional<std::string> Description;
  std::optional<std::int32_t> AccountID;
  std::optional<std::int32_t> CategoryID;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  bool IsVoided = false;
  std::optional<std::int32_t> VoidedByTransactionID;
  std::optional<std::int32_t> VoidsTransactionID;
  base::Date TransactionDate;
  std::string TransactionNumber;
  std::optional<std::string> AttachmentPath;
  std::optional<std::int32_t> CreatedByID;
  std::optional<std::int32_t> UpdatedByID;
  base::Decimal Subtotal15;
  base::Decimal Subtotal0;
  base::Decimal TaxAmount;
  std::optional<std::int32_t> TaxPayerID;
  std::optional<std::string> RemissionGuide;
  std::optional<std::string> PaymentMethodCode;
  std::optional<std::int32_t> PaymentTerm;
  std::optional<std::string> PaymentTimeUnit;
  std::optional<base::Decimal> TipAmount;
  std::optional<std::string> PlateNumber;
  std::optional<std::string> OriginalSupplierRuc;
  std::optional<std::string> OriginalReceiptNumber;
  std::optional<base::Decimal> TotalReimbursementBase;
  std::optional<base::Decimal> TotalReimbursementTax;
  std::string TaxpayerName;  // the transaction's customer, else the latest receipt's
  std::string TaxpayerIdentification;
  std::string CategoryName;
  std::string CategoryType;
  std::string CreatedBy;  // user names
  std::string UpdatedBy;
  std::int32_t ReceiptID = 0;
  std::int32_t ReceiptTaxPayerID = 0;
  std::string SriStatus;
  std::string AccessKey;
  std::optional<base::Timestamp> AuthorizationDate;
  std::string RidePath;
  std::string ReceiptType;
  std::int32_t Environment = 0;
  bool EmailSent = false;
  base::Timestamp ReceiptCreatedAt{};  // the transaction's times without a receipt
  base::Timestamp ReceiptUpdatedAt{};
  std::string SriMessage;
  std::optional<base::Timestamp> ReceiptLastSentAt;
};

struct ListFullTransactionsRow : GetTransactionByIDRow {
  std::optional<base::Decimal> RunningBalance;
};

// NULL switches a filter off.
struct CountFullTransactionsParams {
  std::optional<std::int64_t> AccountID;
  std::optional<base::Date> StartDate;  // inclusive
  std::optional<base::Date> EndDate;    // inclusive
  std::optional<std::int64_t> CategoryID;
  std::optional<std::string> CategoryType;
  std::optional<std::string> Description;  // contained, any letter case
  // Contained, any letter case, in the description, the number, the category's or the
  // customer's name.
  std::optional<std::string> Search;
};

struct ListFullTransactionsParams {
  CountFullTransactionsParams Filters;
  std::int64_t Offset = 0;
  std::int64_t Limit = 0;
  // The rows the filters match, when counted first: a page past the middle of a search is
  // then cut from the oldest end, so the last page costs what the first does.
  std::optional<std::int64_t> Total;
};

struct GetBalanceAsOfParams {
  std::int64_t ID = 0;  // the account
  std::optional<base::Date> TransactionDate;
};

// The ids a search text names, as array texts ("{1,2}"); none without a search.
struct SearchMatches {
  std::optional<std::string> Categories;       // whose name holds the text
  std::optional<std::string> OtherCategories;  // every other category
  std::optional<std::string> Customers;        // whose name holds the text
};

// A statement and the values it takes, as this layer sends them.
struct BoundStatement {
  std::string_view Sql;
  Args Values;
};

// Statements that read transactions for display: one by id, the filtered listing with its
// running balance, and balances.
class TransactionListingQueries : public QueryFamily {
 public:
  base::Result<std::int64_t> CountFullTransactions(const base::Context& ctx,
                                                   const CountFullTransactionsParams& arg) const;
  base::Result<std::optional<base::Decimal>> GetAccountInitialBalance(const base::Context& ctx,
                                                                      std::int64_t account_id) const;
  // The initial balance plus every "Ingreso" minus every other amount dated before the day;
  // no row for a missing account.
  base::Result<std::optional<base::Decimal>> GetBalanceAsOf(const base::Context& ctx,
                                                            const GetBalanceAsOfParams& arg) const;
  base::Result<GetTransactionByIDRow> GetTransactionByID(const base::Context& ctx, std::int64_t id) const;
  // Newest first. A row's running balance is its account's balance after it, whatever the filters.
  base::Result<std::vector<ListFullTransactionsRow>> ListFullTransactions(const base::Context& ctx,
                                                                          const ListFullTransactionsParams& arg) const;

  // What the filters' search text names, looked up once for both listing statements.
  base::Result<SearchMatches> MatchSearch(const base::Context& ctx, const CountFullTransactionsParams& arg) const;

  // The two listing statements as they would run, to measure them apart from this layer.
  static BoundStatement ListFullTransactionsStatement(const ListFullTransactionsParams& arg,
                                                      const SearchMatches& matches = {});
  static BoundStatement CountFullTransactionsStatement(const CountFullTransactionsParams& arg,
                                                       const SearchMatches& matches = {});
};

}  // namespace sorlen::infrastructure::persistence::db
