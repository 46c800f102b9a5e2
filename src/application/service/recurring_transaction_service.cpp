/*
 * Keeps the rules for repeating transactions and turns each due occurrence into a real
 * transaction. A rule's NextRunDate is the only record of how far it has been generated, so
 * whatever changes it, an edit or a run, does so under the rule's row lock.
 * ProcessPendingRecurrences lists the active rules and calls CatchUp for each, which posts one
 * occurrence per database transaction until the rule is no longer due. Amount and description are
 * checked when a rule is saved, and the amount again before posting.
 */
#include "application/service/recurring_transaction_service.h"

#include <optional>
#include <string>
#include <utility>

#include "application/service/vanished_record.h"
#include "base/utf8.h"
#include "domain/amount_columns.h"
#include "domain/transaction.h"

namespace sorlen::application::service {

namespace {

constexpr std::string_view kWeekly = "WEEKLY";
constexpr std::string_view kGeneratedSuffix = " (Recurrente)";
// Characters of a transaction's description column.
constexpr std::size_t kTransactionDescriptionWidth = 500;

// Create and Update both go through this check before anything is written.
base::Status CheckRule(const domain::RecurringTransaction& rule) {
  if (!domain::IsPositiveMoney(rule.Amount)) return base::Fail(std::string(kRuleAmountInvalid), base::ErrorKind::InvalidInput);
  // The generated transaction carries the description plus the suffix, so both must fit its
  // column. The suffix is plain ASCII, 13 characters in 13 bytes, which leaves 487 for the rule:
  // 487 passes, 488 is refused.
  if (base::CountCodePoints(rule.Description) + kGeneratedSuffix.size() > kTransactionDescriptionWidth) {
    return base::Fail(std::string(kRuleDescriptionTooLong), base::ErrorKind::InvalidInput);
  }
  return {};
}

// One untaxed line for the whole amount, dated on the occurrence's due date.
domain::Transaction GeneratedTransaction(const domain::RecurringTransaction& rule, const domain::User& acting_user) {
  domain::Transaction transaction;
  transaction.Description = rule.Description + std::string(kGeneratedSuffix);
  transaction.Amount = rule.Amount;
  // Takes the rule's date as it stands, so this must run before CatchUp moves the rule on to its
  // next date.
  transaction.TransactionDate = rule.NextRunDate;
  transaction.AccountID = rule.AccountID;
  transaction.CategoryID = rule.CategoryID;
  transaction.Subtotal0 = rule.Amount;
  transaction.CreatedByUser = acting_user;
  transaction.CreatedByID = acting_user.ID;
  transaction.UpdatedByID = acting_user.ID;
  domain::TransactionItem item;
  item.Description = rule.Description;
  item.Quantity = 1;
  item.UnitPrice = rule.Amount;
  item.Subtotal = rule.Amount;
  transaction.Items.push_back(std::move(item));
  return transaction;
}

}  // namespace

// Any interval other than "WEEKLY" counts as monthly. The step starts from the date passed in, not
// from today, so a late run does not shift the schedule: a weekly rule due on 1 March goes to 8
// March even when it runs on the 5th.
base::Date CalculateNextDate(base::Date date, std::string_view interval) {
  return interval == kWeekly ? date.AddDays(7) : date.AddMonths(1);
}

RecurringTransactionService::RecurringTransactionService(std::shared_ptr<domain::UnitOfWork> uow,
                                                         std::shared_ptr<logging::Logger> info_logger,
                                                         std::shared_ptr<logging::Logger> error_logger, TodayFn today)
    : uow_(std::move(uow)),
      info_logger_(std::move(info_logger)),
      error_logger_(std::move(error_logger)),
      today_(std::move(today)) {}

// Fills in the caller's own rule: a missing next-run date becomes the start date and the rule is
// made active, whatever the caller had set. Both changes remain in the caller's object when the
// check or the insert then fails.
base::Status RecurringTransactionService::Create(const base::Context& ctx, domain::RecurringTransaction& rule) {
  if (rule.NextRunDate.IsZero()) rule.NextRunDate = rule.StartDate;
  rule.IsActive = true;
  auto created = CheckRule(rule);
  if (created) created = uow_->RecurringTransactions().Create(ctx, rule);
  if (!created) {
    error_logger_->Printf("Failed to create recurring transaction: %s", created.error().Message());
    return created;
  }
  info_logger_->Printf("Recurring transaction created: %s", rule.Description);
  return {};
}

base::Result<std::vector<domain::RecurringTransaction>> RecurringTransactionService::GetAll(const base::Context& ctx) {
  return uow_->RecurringTransactions().GetAll(ctx);
}

// `before` is the rule as the editor first saw it. Comparing it with `rule` shows whether the user
// changed the next-run date or merely sent back the one on the form.
base::Status RecurringTransactionService::Update(const base::Context& ctx, const domain::RecurringTransaction& rule,
                                                 const domain::RecurringTransaction& before) {
  auto updated = CheckRule(rule);
  if (updated) {
    updated = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
      // The lock keeps a run from advancing the rule between this read and the update below.
      auto locked = tx.RecurringTransactions().GetForUpdate(ctx, rule.ID);
      if (!locked) return base::Fail(locked.error());
      if (!*locked) return base::Fail(NotFoundError(kRecurringRuleNotFound));
      auto stored = rule;
      // An untouched date gives way to the stored one. Say the form was opened with 1 March and a
      // run then posted that occurrence and moved the rule to 1 April: writing 1 March back would
      // post it a second time.
      if (rule.NextRunDate == before.NextRunDate) {
        stored.NextRunDate = (*locked)->NextRunDate;
      } else if (stored.NextRunDate.IsZero()) {
        // A date the user cleared starts the rule over from its start date, as in Create.
        stored.NextRunDate = stored.StartDate;
      }
      return RequireRow(tx.RecurringTransactions().Update(ctx, stored), kRecurringRuleNotFound);
    });
  }
  if (!updated) {
    error_logger_->Printf("Failed to update recurring transaction %ld: %s", rule.ID, updated.error().Message());
  }
  return updated;
}

base::Status RecurringTransactionService::Delete(const base::Context& ctx, std::int64_t id) {
  auto deleted = RequireRow(uow_->RecurringTransactions().Delete(ctx, id), kRecurringRuleNotFound);
  if (!deleted) {
    error_logger_->Printf("Failed to delete recurring transaction %ld: %s", id, deleted.error().Message());
    return deleted;
  }
  info_logger_->Printf("Recurring transaction deleted: %ld", id);
  return {};
}

// Returns how many transactions were generated over all rules. It fails only when the rules cannot
// be listed; trouble with a single rule is logged in CatchUp and the others still run. The acting
// user is recorded as the creator of each transaction.
base::Result<int> RecurringTransactionService::ProcessPendingRecurrences(const base::Context& ctx,
                                                                         domain::User acting_user) {
  auto rules = uow_->RecurringTransactions().GetAllActive(ctx);
  if (!rules) {
    error_logger_->Printf("Failed to fetch active recurrences: %s", rules.error().Message());
    return base::Wrap(rules.error(), "failed to fetch active recurrences");
  }
  // Read once, so a run that passes midnight measures every rule against the same day.
  const auto today = today_();
  int count = 0;
  // Only the id is taken from the list, since the listed copy may be out of date by the time its
  // turn comes.
  for (const auto& rule : *rules) count += CatchUp(ctx, rule.ID, acting_user, today);
  if (count > 0) info_logger_->Printf("Successfully processed %d recurring transactions.", count);
  return count;
}

// Posts every missed occurrence, oldest first, and returns how many. An active weekly rule due on
// 1 March and run on 16 March posts the 1st, the 8th and the 15th, then stops at the 22nd and
// returns 3. Each has its own transaction, so a failure on the 15th leaves the first two in place.
int RecurringTransactionService::CatchUp(const base::Context& ctx, std::int64_t rule_id,
                                         const domain::User& acting_user, base::Date today) {
  int generated = 0;
  for (;;) {
    // The rule as it stands under its row lock decides: another run may have generated this
    // occurrence meanwhile, or the rule was paused, changed or deleted since it was listed.
    auto advanced = uow_->RunInTransaction(
        ctx, [&](domain::UnitOfWork& tx) -> base::Result<std::optional<domain::RecurringTransaction>> {
          auto locked = tx.RecurringTransactions().GetForUpdate(ctx, rule_id);
          if (!locked) return base::Fail(locked.error());
          // An empty result means there is nothing left to do and ends the loop without an error.
          // An occurrence due today is still generated, as only later dates stop here.
          if (!*locked || !(*locked)->IsActive || (*locked)->NextRunDate > today) return std::nullopt;
          auto rule = std::move(**locked);
          // A rule stored before amounts were checked would post a negative expense, which
          // raises the balance: it stays as it is, and the log says why.
          if (!domain::IsPositiveMoney(rule.Amount)) {
            return base::Fail(std::string(kRuleAmountInvalid), base::ErrorKind::InvalidInput);
          }
          auto transaction = GeneratedTransaction(rule, acting_user);
          if (auto created = tx.Transactions().CreateTransaction(ctx, transaction); !created) {
            return base::Fail(created.error());
          }
          // The new date is stored in the same transaction as the posting, so both happen or
          // neither does. Apart, a failure between them could post the occurrence twice or skip
          // it. Moving the date forward is also what brings the loop to its end.
          rule.NextRunDate = CalculateNextDate(rule.NextRunDate, rule.Interval);
          if (auto stored = tx.RecurringTransactions().Update(ctx, rule); !stored) return base::Fail(stored.error());
          return rule;
        });
    if (!advanced) {
      // The rule keeps its stored next-run date, so the occurrence is tried again next run.
      error_logger_->Printf("Error generating recurring transaction for ID %ld: %s", rule_id,
                            advanced.error().Message());
      // Stops this rule only, since trying again at once could loop forever; what was generated
      // before still counts.
      return generated;
    }
    if (!*advanced) return generated;
    info_logger_->Printf("Generated recurring transaction for %s due on %s", (*advanced)->Description,
                         (*advanced)->NextRunDate.ToIso());
    ++generated;
  }
}

// Passes no function for today's date, so the constructor's default supplies it.
std::unique_ptr<RecurringTransactionService> NewRecurringTransactionService(
    std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
    std::shared_ptr<logging::Logger> error_logger) {
  return std::make_unique<RecurringTransactionService>(std::move(uow), std::move(info_logger),
                                                       std::move(error_logger));
}

}  // namespace sorlen::application::service
