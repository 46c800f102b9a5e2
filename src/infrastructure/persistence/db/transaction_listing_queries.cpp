#include "infrastructure/persistence/db/transaction_listing_queries.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace sorlen::infrastructure::persistence::db {

namespace {

// The three reads are composed of these pieces, so their columns, joins and filters cannot
// drift apart. The latest receipt of each transaction; the id settles receipts created at the same instant,
// so a transaction's read and its listing row show the same one.
constexpr std::string_view kLatestReceipt = R"sql(
WITH er AS (
  SELECT DISTINCT ON (transaction_id)
         id, transaction_id, tax_payer_id, sri_status, access_key, authorization_date, ride_path, receipt_type,
         environment, email_sent, created_at, updated_at, sri_message
  FROM electronic_receipts
  ORDER BY transaction_id, created_at DESC, id DESC
))sql";

constexpr std::string_view kTransactionColumns = R"sql(
SELECT t.id, t.amount, t.description, t.account_id, t.category_id, t.created_at, t.updated_at, t.is_voided,
       t.voided_by_transaction_id, t.voids_transaction_id, t.transaction_date, t.transaction_number,
       t.attachment_path, t.created_by_id, t.updated_by_id, t.subtotal_15, t.subtotal_0, t.tax_amount,
       t.tax_payer_id, t.remission_guide, t.payment_method_code, t.payment_term, t.payment_time_unit,
       t.tip_amount, t.plate_number, t.original_supplier_ruc, t.original_receipt_number,
       t.total_reimbursement_base, t.total_reimbursement_tax,
       COALESCE(tp.name, tpr.name, '')::text AS taxpayer_name,
       COALESCE(tp.identification, tpr.identification, '')::text AS taxpayer_identification,
       COALESCE(c.name, '')::text AS category_name,
       COALESCE(c.type, '')::text AS category_type,
       COALESCE(uc.username, '')::text AS created_by,
       COALESCE(uu.username, '')::text AS updated_by,
       COALESCE(er.id, 0) AS receipt_id,
       COALESCE(er.tax_payer_id, 0) AS receipt_tax_payer_id,
       COALESCE(er.sri_status, '')::text AS sri_status,
       COALESCE(er.access_key, '')::text AS access_key,
       er.authorization_date,
       COALESCE(er.ride_path, '')::text AS ride_path,
       COALESCE(er.receipt_type, '')::text AS receipt_type,
       COALESCE(er.environment, 0) AS environment,
       COALESCE(er.email_sent, FALSE) AS email_sent,
       COALESCE(er.created_at, t.created_at) AS receipt_created_at,
       COALESCE(er.updated_at, er.created_at, t.created_at) AS receipt_updated_at,
       COALESCE(er.sri_message, '')::text AS sri_message)sql";

constexpr std::string_view kFromTransactions = "\nFROM transactions t";

constexpr std::string_view kRelationJoins = R"sql(
LEFT JOIN tax_payers tp ON tp.id = t.tax_payer_id
LEFT JOIN categories c ON c.id = t.category_id
LEFT JOIN users uc ON uc.id = t.created_by_id
LEFT JOIN users uu ON uu.id = t.updated_by_id
LEFT JOIN er ON er.transaction_id = t.id
LEFT JOIN tax_payers tpr ON tpr.id = er.tax_payer_id)sql";

// Each filter is off when its parameter is NULL. Texts are bound values wrapped in "%" by the
// server: "%" and "_" typed by the user keep their pattern meaning, nothing reaches the SQL.
constexpr std::string_view kFilters = R"sql(
WHERE ($1::integer IS NULL OR t.account_id = $1)
  AND ($2::date IS NULL OR t.transaction_date >= $2)
  AND ($3::date IS NULL OR t.transaction_date <= $3)
  AND ($4::integer IS NULL OR t.category_id = $4)
  AND ($5::text IS NULL OR c.type = $5)
  AND ($6::text IS NULL OR t.description ILIKE ('%' || $6 || '%'))
  AND ($7::text IS NULL
       OR t.description ILIKE ('%' || $7 || '%')
       OR t.transaction_number ILIKE ('%' || $7 || '%')
       OR c.name ILIKE ('%' || $7 || '%')
       OR COALESCE(tp.name, tpr.name) ILIKE ('%' || $7 || '%')))sql";

// The page's rows with each one's sum of signed amounts so far. The window runs over the
// filtered rows before LIMIT and OFFSET cut the page, so paging never changes a row's balance;
// it sorts only narrow rows, and the wide columns are joined for the page alone. (date, id) is
// unique, so ROWS and the default RANGE frame agree.
constexpr std::string_view kListedPage = R"sql(,
listed AS (
  SELECT t.id, t.transaction_date,
         SUM(CASE WHEN c.type = 'Ingreso' THEN t.amount ELSE -t.amount END) OVER (
           PARTITION BY t.account_id
           ORDER BY t.transaction_date ASC, t.id ASC
           ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW
         ) AS balance_change)sql";

constexpr std::string_view kPageCut = R"sql(
  ORDER BY t.transaction_date DESC, t.id DESC
  LIMIT $9 OFFSET $8
))sql";

constexpr std::string_view kRunningBalance = R"sql(,
       (SELECT a.initial_balance FROM accounts a WHERE a.id = t.account_id) + listed.balance_change AS running_balance
FROM listed
JOIN transactions t ON t.id = listed.id)sql";

std::string Statement(std::string_view name_line, std::initializer_list<std::string_view> parts) {
  std::string sql(name_line);
  for (const auto part : parts) sql += part;
  return sql;
}

const std::string kGetTransactionByID =
    Statement("-- name: GetTransactionByID :one",
              {kLatestReceipt, kTransactionColumns, kFromTransactions, kRelationJoins, "\nWHERE t.id = $1"});

const std::string kListFullTransactions =
    Statement("-- name: ListFullTransactions :many",
              {kLatestReceipt, kListedPage, kFromTransactions, kRelationJoins, kFilters, kPageCut, kTransactionColumns,
               kRunningBalance, kRelationJoins, "\nORDER BY listed.transaction_date DESC, listed.id DESC"});

const std::string kCountFullTransactions =
    Statement("-- name: CountFullTransactions :one",
              {kLatestReceipt, "\nSELECT count(*)", kFromTransactions, kRelationJoins, kFilters});

constexpr std::string_view kGetAccountInitialBalance = R"sql(-- name: GetAccountInitialBalance :one
SELECT initial_balance FROM accounts WHERE id = $1)sql";

constexpr std::string_view kGetBalanceAsOf = R"sql(-- name: GetBalanceAsOf :one
SELECT (a.initial_balance + COALESCE(SUM(CASE WHEN c.type = 'Ingreso' THEN t.amount ELSE -t.amount END), 0))::numeric
FROM accounts a
LEFT JOIN transactions t ON t.account_id = a.id AND t.transaction_date < $2
LEFT JOIN categories c ON c.id = t.category_id
WHERE a.id = $1
GROUP BY a.initial_balance)sql";

constexpr int kRunningBalanceColumn = 47;

GetTransactionByIDRow ScanTransaction(const Row& row) {
  return GetTransactionByIDRow{
      .ID = row.Int4(0),
      .Amount = row.Numeric(1),
      .Description = row.NullText(2),
      .AccountID = row.NullInt4(3),
      .CategoryID = row.NullInt4(4),
      .CreatedAt = row.Timestamptz(5),
      .UpdatedAt = row.Timestamptz(6),
      .IsVoided = row.Bool(7),
      .VoidedByTransactionID = row.NullInt4(8),
      .VoidsTransactionID = row.NullInt4(9),
      .TransactionDate = row.Date(10),
      .TransactionNumber = row.Text(11),
      .AttachmentPath = row.NullText(12),
      .CreatedByID = row.NullInt4(13),
      .UpdatedByID = row.NullInt4(14),
      .Subtotal15 = row.Numeric(15),
      .Subtotal0 = row.Numeric(16),
      .TaxAmount = row.Numeric(17),
      .TaxPayerID = row.NullInt4(18),
      .RemissionGuide = row.NullText(19),
      .PaymentMethodCode = row.NullText(20),
      .PaymentTerm = row.NullInt4(21),
      .PaymentTimeUnit = row.NullText(22),
      .TipAmount = row.NullNumeric(23),
      .PlateNumber = row.NullText(24),
      .OriginalSupplierRuc = row.NullText(25),
      .OriginalReceiptNumber = row.NullText(26),
      .TotalReimbursementBase = row.NullNumeric(27),
      .TotalReimbursementTax = row.NullNumeric(28),
      .TaxpayerName = row.Text(29),
      .TaxpayerIdentification = row.Text(30),
      .CategoryName = row.Text(31),
      .CategoryType = row.Text(32),
      .CreatedBy = row.Text(33),
      .UpdatedBy = row.Text(34),
      .ReceiptID = row.Int4(35),
      .ReceiptTaxPayerID = row.Int4(36),
      .SriStatus = row.Text(37),
      .AccessKey = row.Text(38),
      .AuthorizationDate = row.NullTimestamptz(39),
      .RidePath = row.Text(40),
      .ReceiptType = row.Text(41),
      .Environment = row.Int4(42),
      .EmailSent = row.Bool(43),
      .ReceiptCreatedAt = row.Timestamptz(44),
      .ReceiptUpdatedAt = row.Timestamptz(45),
      .SriMessage = row.Text(46),
  };
}

Args FilterArgs(const CountFullTransactionsParams& arg) {
  return {arg.AccountID, arg.StartDate, arg.EndDate, arg.CategoryID, arg.CategoryType, arg.Description, arg.Search};
}

}  // namespace

base::Result<std::int64_t> TransactionListingQueries::CountFullTransactions(
    const base::Context& ctx, const CountFullTransactionsParams& arg) const {
  return One(ctx, kCountFullTransactions, FilterArgs(arg), [](const Row& row) { return row.Int8(0); });
}

base::Result<std::optional<base::Decimal>> TransactionListingQueries::GetAccountInitialBalance(
    const base::Context& ctx, std::int64_t account_id) const {
  return One(ctx, kGetAccountInitialBalance, {account_id}, [](const Row& row) { return row.NullNumeric(0); });
}

base::Result<std::optional<base::Decimal>> TransactionListingQueries::GetBalanceAsOf(
    const base::Context& ctx, const GetBalanceAsOfParams& arg) const {
  return One(ctx, kGetBalanceAsOf, {arg.ID, arg.TransactionDate}, [](const Row& row) { return row.NullNumeric(0); });
}

base::Result<GetTransactionByIDRow> TransactionListingQueries::GetTransactionByID(const base::Context& ctx,
                                                                                  std::int64_t id) const {
  return One(ctx, kGetTransactionByID, {id}, ScanTransaction);
}

base::Result<std::vector<ListFullTransactionsRow>> TransactionListingQueries::ListFullTransactions(
    const base::Context& ctx, const ListFullTransactionsParams& arg) const {
  Args args = FilterArgs(arg.Filters);
  args.emplace_back(arg.Offset);
  args.emplace_back(arg.Limit);
  return Many(ctx, kListFullTransactions, args, [](const Row& row) {
    ListFullTransactionsRow listed;
    static_cast<GetTransactionByIDRow&>(listed) = ScanTransaction(row);
    listed.RunningBalance = row.NullNumeric(kRunningBalanceColumn);
    return listed;
  });
}

std::string_view TransactionListingQueries::ListFullTransactionsSQL() { return kListFullTransactions; }

std::string_view TransactionListingQueries::CountFullTransactionsSQL() { return kCountFullTransactions; }

}  // namespace sorlen::infrastructure::persistence::db
