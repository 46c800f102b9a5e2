/*
 * Holds the SQL for `recurring_transactions` and the methods that run it. The three reads select
 * the same columns in the same order and share one scan function, while writes bind their
 * arguments by position. To advance a rule without running it twice, a caller opens a transaction,
 * locks the row with GetRecurringTransactionForUpdate, checks the date it returns, writes the new
 * date with UpdateRecurringTransaction and then commits.
 */
#include "infrastructure/persistence/db/recurring_transactions_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

constexpr std::string_view kCreateRecurringTransaction = R"sql(-- name: CreateRecurringTransaction :one
INSERT INTO recurring_transactions (
  description, amount, account_id, category_id, interval, start_date, next_run_date, is_active,
  created_at, updated_at
) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)
RETURNING id, created_at, updated_at)sql";

constexpr std::string_view kDeleteRecurringTransaction = R"sql(-- name: DeleteRecurringTransaction :execresult
DELETE FROM recurring_transactions WHERE id = $1)sql";

// Rules due on the same day keep the order they were created in.
constexpr std::string_view kGetActiveRecurringTransactions = R"sql(-- name: GetActiveRecurringTransactions :many
SELECT id, description, amount, account_id, category_id, interval, start_date, next_run_date, is_active,
       created_at, updated_at
FROM recurring_transactions
WHERE is_active = TRUE
ORDER BY next_run_date ASC, id ASC)sql";

// Also lists rules that are inactive or whose is_active is NULL, which the active list leaves out.
constexpr std::string_view kGetAllRecurringTransactions = R"sql(-- name: GetAllRecurringTransactions :many
SELECT id, description, amount, account_id, category_id, interval, start_date, next_run_date, is_active,
       created_at, updated_at
FROM recurring_transactions
ORDER BY id ASC)sql";

// A concurrent run waits here until the first one commits, then reads the advanced date.
constexpr std::string_view kGetRecurringTransactionForUpdate = R"sql(-- name: GetRecurringTransactionForUpdate :one
SELECT id, description, amount, account_id, category_id, interval, start_date, next_run_date, is_active,
       created_at, updated_at
FROM recurring_transactions
WHERE id = $1
FOR UPDATE)sql";

// Sets both dates and the flag along with the rest, so moving next_run_date forward means sending
// the other fields back as they were read. created_at is left alone.
constexpr std::string_view kUpdateRecurringTransaction = R"sql(-- name: UpdateRecurringTransaction :execresult
UPDATE recurring_transactions
SET description = $1, amount = $2, account_id = $3, category_id = $4, interval = $5, start_date = $6,
    next_run_date = $7, is_active = $8, updated_at = $9
WHERE id = $10)sql";

// Positions 0 to 10 follow the select list shared by the three reads; a column added or moved in
// one of them has to be added or moved in all three and here. If a reader throws, QueryFamily
// turns the exception into an error result.
RecurringTransaction ScanRecurringTransaction(const Row& row) {
  return RecurringTransaction{
      .ID = row.Int4(0),
      .Description = row.Text(1),
      .Amount = row.Numeric(2),
      .AccountID = row.Int4(3),
      .CategoryID = row.Int4(4),
      .Interval = row.Text(5),
      .StartDate = row.Date(6),
      .NextRunDate = row.Date(7),
      .IsActive = row.NullBool(8),
      .CreatedAt = row.Timestamptz(9),
      .UpdatedAt = row.Timestamptz(10),
  };
}

}  // namespace

base::Result<CreateRecurringTransactionRow> RecurringTransactionsQueries::CreateRecurringTransaction(
    const base::Context& ctx, const CreateRecurringTransactionParams& arg) const {
  return One(ctx, kCreateRecurringTransaction,
             {arg.Description, arg.Amount, arg.AccountID, arg.CategoryID, arg.Interval, arg.StartDate, arg.NextRunDate,
              arg.IsActive, arg.CreatedAt, arg.UpdatedAt},
             [](const Row& row) {
               return CreateRecurringTransactionRow{
                   .ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

// Deleting an id that does not exist removes nothing and is not an SQL error; the tag is what
// tells the two cases apart.
base::Result<CommandTag> RecurringTransactionsQueries::DeleteRecurringTransaction(const base::Context& ctx,
                                                                                  std::int64_t id) const {
  return ExecResult(ctx, kDeleteRecurringTransaction, {id});
}

// Does not compare next_run_date with today, so rules due in the future are listed too, after the
// earlier ones. Picking those that are due is up to the caller.
base::Result<std::vector<RecurringTransaction>> RecurringTransactionsQueries::GetActiveRecurringTransactions(
    const base::Context& ctx) const {
  return Many(ctx, kGetActiveRecurringTransactions, {}, ScanRecurringTransaction);
}

base::Result<std::vector<RecurringTransaction>> RecurringTransactionsQueries::GetAllRecurringTransactions(
    const base::Context& ctx) const {
  return Many(ctx, kGetAllRecurringTransactions, {}, ScanRecurringTransaction);
}

// Call it on a Queries made over an open transaction. Outside one, PostgreSQL releases the row
// lock when the statement ends, and a second run could read the same date before the first has
// advanced it.
base::Result<RecurringTransaction> RecurringTransactionsQueries::GetRecurringTransactionForUpdate(
    const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetRecurringTransactionForUpdate, {id}, ScanRecurringTransaction);
}

base::Result<CommandTag> RecurringTransactionsQueries::UpdateRecurringTransaction(
    const base::Context& ctx, const UpdateRecurringTransactionParams& arg) const {
  // ID comes last, as $10 in the WHERE clause, after the nine values of the SET list.
  return ExecResult(ctx, kUpdateRecurringTransaction,
                    {arg.Description, arg.Amount, arg.AccountID, arg.CategoryID, arg.Interval, arg.StartDate,
                     arg.NextRunDate, arg.IsActive, arg.UpdatedAt, arg.ID});
}

}  // namespace sorlen::infrastructure::persistence::db
