/*
 * Stores and loads recurring-transaction rules through the generated-style query object,
 * converting at the border between records and rows. Writes turn the double amount into a decimal
 * and zero dates into NULL; reads go through ToRule, whether for one row or a list. Timestamps of
 * a write come from this process's clock through base::Now. Failures come back as results: the
 * list reads, the locked read, Create and Update add a message to the error, while Delete passes
 * it on as it is.
 */
#include "infrastructure/persistence/recurring_transaction_repository.h"

#include "infrastructure/persistence/mappers.h"

namespace sorlen::infrastructure::persistence {

namespace {

// The exact decimal amount becomes a double here, the reverse of MapFloatToNumeric on the write
// side. A NULL active flag reads as false, so such a rule counts as inactive.
domain::RecurringTransaction ToRule(const db::RecurringTransaction& row) {
  domain::RecurringTransaction rule;
  rule.ID = row.ID;
  rule.CreatedAt = row.CreatedAt;
  rule.UpdatedAt = row.UpdatedAt;
  rule.Description = row.Description;
  rule.Amount = row.Amount.ToDouble();
  rule.AccountID = row.AccountID;
  rule.CategoryID = row.CategoryID;
  rule.Interval = row.Interval;
  rule.StartDate = row.StartDate;
  rule.NextRunDate = row.NextRunDate;
  rule.IsActive = row.IsActive.value_or(false);
  return rule;
}

// Takes the whole query result, error included, so that both list reads can pass their call
// straight in and differ only in the failure text. No rows gives an empty vector, not an error.
base::Result<std::vector<domain::RecurringTransaction>> ToRules(
    base::Result<std::vector<db::RecurringTransaction>> rows, std::string_view failure) {
  if (!rows) return base::Wrap(rows.error(), failure);
  std::vector<domain::RecurringTransaction> rules;
  rules.reserve(rows->size());
  for (const auto& row : *rows) rules.push_back(ToRule(row));
  return rules;
}

}  // namespace

// One clock reading serves both timestamps, so a new rule starts with equal creation and update
// times. The ID and timestamps are copied back from the returned row only after success; on
// failure, which includes an amount that is not finite, the caller's rule is left unchanged.
base::Status RecurringTransactionRepositoryImpl::Create(const base::Context& ctx, domain::RecurringTransaction& rule) {
  const auto now = base::Now();
  auto created = queries_.CreateRecurringTransaction(ctx, {
                                                              .Description = rule.Description,
                                                              .Amount = MapFloatToNumeric(rule.Amount),
                                                              .AccountID = rule.AccountID,
                                                              .CategoryID = rule.CategoryID,
                                                              .Interval = rule.Interval,
                                                              .StartDate = MapTimeToDate(rule.StartDate),
                                                              .NextRunDate = MapTimeToDate(rule.NextRunDate),
                                                              .IsActive = rule.IsActive,
                                                              .CreatedAt = now,
                                                              .UpdatedAt = now,
                                                          });
  if (!created) return base::Wrap(created.error(), "failed to create recurring transaction");
  rule.ID = created->ID;
  rule.CreatedAt = created->CreatedAt;
  rule.UpdatedAt = created->UpdatedAt;
  return {};
}

// Returns the number of rows deleted, so a caller can tell an ID that matched nothing (0) from a
// failed statement (an error).
base::Result<std::int64_t> RecurringTransactionRepositoryImpl::Delete(const base::Context& ctx, std::int64_t id) {
  auto deleted = queries_.DeleteRecurringTransaction(ctx, id);
  if (!deleted) return std::unexpected(deleted.error());
  return deleted->RowsAffected;
}

base::Result<std::vector<domain::RecurringTransaction>> RecurringTransactionRepositoryImpl::GetAll(
    const base::Context& ctx) {
  return ToRules(queries_.GetAllRecurringTransactions(ctx), "failed to query all recurring transactions");
}

base::Result<std::vector<domain::RecurringTransaction>> RecurringTransactionRepositoryImpl::GetAllActive(
    const base::Context& ctx) {
  return ToRules(queries_.GetActiveRecurringTransactions(ctx), "failed to query active recurring transactions");
}

// Three outcomes: the rule, an empty optional when no row has this ID, or a wrapped error. The
// no-rows error must be tested before wrapping, or a missing rule would be reported as a failure.
base::Result<std::optional<domain::RecurringTransaction>> RecurringTransactionRepositoryImpl::GetForUpdate(
    const base::Context& ctx, std::int64_t id) {
  auto row = queries_.GetRecurringTransactionForUpdate(ctx, id);
  if (row) return ToRule(*row);
  if (base::IsNoRows(row.error())) return std::nullopt;
  return base::Wrap(row.error(), "failed to lock recurring transaction");
}

// Writes every listed field from the record, so the caller must pass a complete rule, not just the
// changed fields. CreatedAt is not among the parameters. The record is const: the new UpdatedAt is
// not copied back, and a caller that needs it has to read the rule again. A result of 0 means no
// row was changed.
base::Result<std::int64_t> RecurringTransactionRepositoryImpl::Update(const base::Context& ctx,
                                                                      const domain::RecurringTransaction& rule) {
  auto updated = queries_.UpdateRecurringTransaction(ctx, {
                                                              .Description = rule.Description,
                                                              .Amount = MapFloatToNumeric(rule.Amount),
                                                              .AccountID = rule.AccountID,
                                                              .CategoryID = rule.CategoryID,
                                                              .Interval = rule.Interval,
                                                              .StartDate = MapTimeToDate(rule.StartDate),
                                                              .NextRunDate = MapTimeToDate(rule.NextRunDate),
                                                              .IsActive = rule.IsActive,
                                                              .UpdatedAt = base::Now(),
                                                              .ID = rule.ID,
                                                          });
  if (!updated) return base::Wrap(updated.error(), "failed to update recurring transaction");
  return updated->RowsAffected;
}

}  // namespace sorlen::infrastructure::persistence
