#include "infrastructure/persistence/db/transaction_listing_queries.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace sorlen::infrastructure::persistence::db {

namespace {

// The statements are composed of these pieces, so their columns, joins and filters cannot
// drift apart.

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
       COALESCE(er.sri_message, '')::text AS sri_message,
       er.last_sent_at AS receipt_last_sent_at)sql";

// The names the transaction refers to and its receipt: the one not set aside, which the
// receipts' partial unique index finds. Written as a join, the server looks a page's receipts
// up one by one in that index and joins a complete listing with all of them at once.
constexpr std::string_view kRelationJoins = R"sql(
LEFT JOIN tax_payers tp ON tp.id = t.tax_payer_id
LEFT JOIN categories c ON c.id = t.category_id
LEFT JOIN users uc ON uc.id = t.created_by_id
LEFT JOIN users uu ON uu.id = t.updated_by_id
LEFT JOIN (
  SELECT r.id, r.transaction_id, r.tax_payer_id, r.sri_status, r.access_key, r.authorization_date, r.ride_path,
         r.receipt_type, r.environment, r.email_sent, r.created_at, r.updated_at, r.sri_message, r.last_sent_at
  FROM electronic_receipts r
  WHERE NOT r.set_aside
) er ON er.transaction_id = t.id
LEFT JOIN tax_payers tpr ON tpr.id = er.tax_payer_id)sql";

// Only "Ingreso" adds to a balance.
constexpr std::string_view kSignedAmount = "CASE WHEN c.type = 'Ingreso' THEN t.amount ELSE -t.amount END";

constexpr std::string_view kFilteredTransactions = R"sql(
FROM transactions t
LEFT JOIN categories c ON c.id = t.category_id)sql";

// The day totals carry the columns these filters and the sign rule read under the same names
// (their `amount` is the sum of the day's), so one text serves both. Each filter is off when
// its parameter is NULL.
constexpr std::string_view kFilters = R"sql(
WHERE ($1::integer IS NULL OR t.account_id = $1)
  AND ($2::date IS NULL OR t.transaction_date >= $2)
  AND ($3::date IS NULL OR t.transaction_date <= $3)
  AND ($4::integer IS NULL OR t.category_id = $4)
  AND ($5::text IS NULL OR c.type = $5))sql";

// Texts are bound values wrapped in "%" by the server: "%" and "_" typed by the user keep their
// pattern meaning, nothing reaches the SQL. The search's customer is the transaction's own,
// else its receipt's. The categories and customers whose names match come in as id
// arrays ($8 and $9, looked up before), so the planner sees how many rows each branch holds;
// each branch is an indexed look-up (trigram indexes for the texts), so a rare text reads only
// the rows that hold it and a common one walks the account's newest rows.
constexpr std::string_view kTextFilters = R"sql(
  AND ($6::text IS NULL OR t.description ILIKE ('%' || $6 || '%'))
  AND ($7::text IS NULL
       OR t.description ILIKE ('%' || $7 || '%')
       OR t.transaction_number ILIKE ('%' || $7 || '%')
       OR t.category_id = ANY ($8::integer[])
       OR t.tax_payer_id = ANY ($9::integer[])
       OR (t.tax_payer_id IS NULL AND t.id = ANY (ARRAY(
             SELECT r.transaction_id
             FROM electronic_receipts r
             WHERE r.tax_payer_id = ANY ($9::integer[])
               AND NOT r.set_aside)))))sql";

// The ids a search text names: of the categories whose name holds it, of the other
// categories, and of the customers whose name holds it; as array texts.
constexpr std::string_view kSearchMatches = R"sql(-- name: SearchMatches :one
SELECT ARRAY(SELECT id FROM categories WHERE name ILIKE ('%' || $1 || '%'))::text,
       ARRAY(SELECT id FROM categories WHERE (name ILIKE ('%' || $1 || '%')) IS NOT TRUE)::text,
       ARRAY(SELECT id FROM tax_payers WHERE name ILIKE ('%' || $1 || '%'))::text)sql";

constexpr std::string_view kDayTotals = R"sql(
FROM transaction_day_totals t
LEFT JOIN categories c ON c.id = t.category_id)sql";

// A row's balance is its account's: the initial balance plus every movement of the account up
// to and including the row, oldest first by date, then id, whatever the filters show. The
// days before a page's day come summed from the day totals, and only the page's days are read
// row by row, up to the page's last row on each. A row without account has no balance.
constexpr std::string_view kPageBalances = R"sql(,
page_days AS (
  SELECT account_id, transaction_date, max(id) AS last_id
  FROM page
  WHERE account_id IS NOT NULL
  GROUP BY account_id, transaction_date
),
day_openings AS (
  SELECT opened.account_id, opened.transaction_date, a.initial_balance + opened.before_day AS opening
  FROM (SELECT t.account_id, t.transaction_date,
               sum(sum({signed})) OVER (PARTITION BY t.account_id ORDER BY t.transaction_date)
               - sum({signed}) AS before_day{day_totals}
        WHERE t.account_id IN (SELECT account_id FROM page_days)
          AND t.transaction_date <= (SELECT max(transaction_date) FROM page_days)
        GROUP BY t.account_id, t.transaction_date) opened
  JOIN page_days USING (account_id, transaction_date)
  JOIN accounts a ON a.id = opened.account_id
),
day_rows AS (
  SELECT t.id,
         sum({signed}) OVER (PARTITION BY t.account_id, t.transaction_date ORDER BY t.id
                             ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS within_day
  FROM page_days d
  JOIN transactions t
    ON t.account_id = d.account_id AND t.transaction_date = d.transaction_date AND t.id <= d.last_id
  LEFT JOIN categories c ON c.id = t.category_id
){columns},
       day_openings.opening + day_rows.within_day AS running_balance
FROM page
JOIN transactions t ON t.id = page.id
LEFT JOIN day_openings ON day_openings.account_id = page.account_id
                      AND day_openings.transaction_date = page.transaction_date
LEFT JOIN day_rows ON day_rows.id = page.id{relations}
ORDER BY page.transaction_date DESC, page.id DESC)sql";

// With a text filter the page is cut from the matching rows themselves, counted from the
// newest or, for a page past the middle, from the oldest ({row_order}).
constexpr std::string_view kListByRows = R"sql(-- name: ListFullTransactions :many
WITH page AS (
  SELECT t.id, t.account_id, t.transaction_date{filtered}{filters}{text_filters}
  ORDER BY {row_order}
  LIMIT $11 OFFSET $10
){page_balances})sql";

constexpr std::string_view kNewestFirst = "t.transaction_date DESC, t.id DESC";
constexpr std::string_view kOldestFirst = "t.transaction_date, t.id";

// Without one, the day totals count whole days: the day that holds the page's first row is
// found from the counts of the days after it and the page is read from there by index. The
// one-row step says LIMIT 1 so that the planner's estimates stay those of a page.
constexpr std::string_view kListByDayTotals = R"sql(-- name: ListFullTransactions :many
WITH days AS (
  SELECT t.transaction_date, sum(t.row_count) AS row_count{day_totals}{filters}
  GROUP BY t.transaction_date
),
first_day AS (
  SELECT transaction_date, newer_rows
  FROM (SELECT transaction_date, row_count,
               (sum(row_count) OVER (ORDER BY transaction_date DESC) - row_count)::bigint AS newer_rows
        FROM days) ranked
  WHERE newer_rows <= $6::bigint AND $6::bigint < newer_rows + row_count
  LIMIT 1
),
page AS (
  SELECT listed.*
  FROM first_day
  CROSS JOIN LATERAL (
    SELECT t.id, t.account_id, t.transaction_date{filtered}{filters}
      AND t.transaction_date <= first_day.transaction_date
    ORDER BY t.transaction_date DESC, t.id DESC
    OFFSET $6::bigint - first_day.newer_rows LIMIT $7
  ) listed
){page_balances})sql";

// A search that matches a category's name matches all of its rows: within an account those
// are counted from the day totals, and only the rows of the other categories ($10) or of none
// are read, through the indexes of the texts.
constexpr std::string_view kCountByRows = R"sql(-- name: CountFullTransactions :one
SELECT (SELECT COALESCE(sum(t.row_count), 0)::bigint{day_totals}{filters}
          AND $1::integer IS NOT NULL AND $6::text IS NULL AND t.category_id = ANY ($8::integer[]))
     + (SELECT count(*){filtered}{filters}{text_filters}
          AND ($1::integer IS NULL OR $6::text IS NOT NULL OR $7::text IS NULL
               OR t.category_id IS NULL OR t.category_id = ANY ($10::integer[]))))sql";

constexpr std::string_view kCountByDayTotals = R"sql(-- name: CountFullTransactions :one
SELECT COALESCE(sum(t.row_count), 0)::bigint{day_totals}{filters})sql";

constexpr std::string_view kGetTransactionByIDText = R"sql(-- name: GetTransactionByID :one{columns}
FROM transactions t{relations}
WHERE t.id = $1)sql";

using Piece = std::pair<std::string_view, std::string_view>;

// A piece may hold the names of those after it.
constexpr Piece kPieces[] = {
    {"{page_balances}", kPageBalances},
    {"{columns}", kTransactionColumns}, {"{relations}", kRelationJoins}, {"{signed}", kSignedAmount},
    {"{filtered}", kFilteredTransactions}, {"{filters}", kFilters}, {"{text_filters}", kTextFilters},
    {"{day_totals}", kDayTotals},
};

void Replace(std::string& sql, const Piece& piece) {
  const auto& [name, text] = piece;
  for (auto at = sql.find(name); at != std::string::npos; at = sql.find(name, at + text.size())) {
    sql.replace(at, name.size(), text);
  }
}

// `text` with each "{name}" replaced by its piece, the statement's own (`own`) first.
std::string Compose(std::string_view text, std::initializer_list<Piece> own = {}) {
  std::string sql(text);
  for (const auto& piece : own) Replace(sql, piece);
  for (const auto& piece : kPieces) Replace(sql, piece);
  return sql;
}

const std::string kGetTransactionByID = Compose(kGetTransactionByIDText);
const std::string kListFullTransactionsByRows = Compose(kListByRows, {{"{row_order}", kNewestFirst}});
const std::string kListFullTransactionsByRowsFromOldest = Compose(kListByRows, {{"{row_order}", kOldestFirst}});
const std::string kListFullTransactionsByDayTotals = Compose(kListByDayTotals);
const std::string kCountFullTransactionsByRows = Compose(kCountByRows);
const std::string kCountFullTransactionsByDayTotals = Compose(kCountByDayTotals);

constexpr std::string_view kGetAccountInitialBalance = R"sql(-- name: GetAccountInitialBalance :one
SELECT initial_balance FROM accounts WHERE id = $1)sql";

constexpr std::string_view kGetBalanceAsOf = R"sql(-- name: GetBalanceAsOf :one
SELECT (a.initial_balance + COALESCE(SUM(CASE WHEN c.type = 'Ingreso' THEN t.amount ELSE -t.amount END), 0))::numeric
FROM accounts a
LEFT JOIN transactions t ON t.account_id = a.id AND t.transaction_date < $2
LEFT JOIN categories c ON c.id = t.category_id
WHERE a.id = $1
GROUP BY a.initial_balance)sql";

constexpr int kRunningBalanceColumn = 48;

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
      .ReceiptLastSentAt = row.NullTimestamptz(47),
  };
}

// Without a text filter an account's listing reads the day totals.
bool ByDayTotals(const CountFullTransactionsParams& arg) { return arg.AccountID && !arg.Description && !arg.Search; }

Args FilterArgs(const CountFullTransactionsParams& arg, const SearchMatches& matches) {
  if (ByDayTotals(arg)) return {arg.AccountID, arg.StartDate, arg.EndDate, arg.CategoryID, arg.CategoryType};
  return {arg.AccountID, arg.StartDate, arg.EndDate, arg.CategoryID, arg.CategoryType, arg.Description, arg.Search,
          matches.Categories, matches.Customers};
}

}  // namespace

BoundStatement TransactionListingQueries::ListFullTransactionsStatement(const ListFullTransactionsParams& arg,
                                                                       const SearchMatches& matches) {
  BoundStatement statement{.Sql = kListFullTransactionsByRows, .Values = FilterArgs(arg.Filters, matches)};
  std::int64_t offset = arg.Offset;
  std::int64_t limit = arg.Limit;
  if (ByDayTotals(arg.Filters)) {
    statement.Sql = kListFullTransactionsByDayTotals;
  } else if (arg.Total && arg.Offset < *arg.Total && arg.Offset > *arg.Total / 2) {
    // The same rows, counted from the oldest: the page's end is `Total - Offset` rows from there.
    statement.Sql = kListFullTransactionsByRowsFromOldest;
    limit = std::min(arg.Limit, *arg.Total - arg.Offset);
    offset = std::max<std::int64_t>(0, *arg.Total - arg.Offset - arg.Limit);
  }
  statement.Values.emplace_back(offset);
  statement.Values.emplace_back(limit);
  return statement;
}

BoundStatement TransactionListingQueries::CountFullTransactionsStatement(const CountFullTransactionsParams& arg,
                                                                        const SearchMatches& matches) {
  if (ByDayTotals(arg)) return {.Sql = kCountFullTransactionsByDayTotals, .Values = FilterArgs(arg, matches)};
  BoundStatement statement{.Sql = kCountFullTransactionsByRows, .Values = FilterArgs(arg, matches)};
  statement.Values.emplace_back(matches.OtherCategories);
  return statement;
}

base::Result<SearchMatches> TransactionListingQueries::MatchSearch(const base::Context& ctx,
                                                                   const CountFullTransactionsParams& arg) const {
  if (!arg.Search || ByDayTotals(arg)) return SearchMatches{};
  return One(ctx, kSearchMatches, {*arg.Search}, [](const Row& row) {
    return SearchMatches{.Categories = row.Text(0), .OtherCategories = row.Text(1), .Customers = row.Text(2)};
  });
}

base::Result<std::int64_t> TransactionListingQueries::CountFullTransactions(
    const base::Context& ctx, const CountFullTransactionsParams& arg) const {
  auto matches = MatchSearch(ctx, arg);
  if (!matches) return std::unexpected(matches.error());
  const auto statement = CountFullTransactionsStatement(arg, *matches);
  return One(ctx, statement.Sql, statement.Values, [](const Row& row) { return row.Int8(0); });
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
  auto matches = MatchSearch(ctx, arg.Filters);
  if (!matches) return std::unexpected(matches.error());
  const auto statement = ListFullTransactionsStatement(arg, *matches);
  return Many(ctx, statement.Sql, statement.Values, [](const Row& row) {
    ListFullTransactionsRow listed;
    static_cast<GetTransactionByIDRow&>(listed) = ScanTransaction(row);
    listed.RunningBalance = row.NullNumeric(kRunningBalanceColumn);
    return listed;
  });
}

}  // namespace sorlen::infrastructure::persistence::db
