#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "application/service/recurring_transaction_service_interface.h"
#include "base/date.h"
#include "domain/unit_of_work.h"
#include "logging/logger.h"

namespace sorlen::application::service {

// The due date after `date`: 7 days later for "WEEKLY", one calendar month later for any
// other interval text, a day the month lacks rolling over (31 January -> 3 March).
base::Date CalculateNextDate(base::Date date, std::string_view interval);

// Keeps no state of its own. Two runs at once (two logins) never generate one occurrence
// twice: each occurrence locks its rule row and re-reads it before generating.
class RecurringTransactionService final : public RecurringTransactionServiceInterface {
 public:
  using TodayFn = std::function<base::Date()>;

  // `today` gives the local calendar day up to which rules catch up.
  RecurringTransactionService(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                              std::shared_ptr<logging::Logger> error_logger, TodayFn today = base::Date::Today);

  // "monto inválido" for an amount that is not a finite number.
  base::Status Create(const base::Context& ctx, domain::RecurringTransaction& rule) override;
  base::Result<std::vector<domain::RecurringTransaction>> GetAll(const base::Context& ctx) override;
  // "monto inválido" as for Create. Runs under the rule's row lock, as an occurrence does.
  base::Status Update(const base::Context& ctx, const domain::RecurringTransaction& rule,
                      const domain::RecurringTransaction& before) override;
  base::Status Delete(const base::Context& ctx, std::int64_t id) override;
  // "failed to fetch active recurrences: <cause>".
  base::Result<int> ProcessPendingRecurrences(const base::Context& ctx, domain::User acting_user) override;

 private:
  // Generates the rule's due occurrences up to `today`; returns how many.
  int CatchUp(const base::Context& ctx, std::int64_t rule_id, const domain::User& acting_user, base::Date today);

  std::shared_ptr<domain::UnitOfWork> uow_;
  std::shared_ptr<logging::Logger> info_logger_;
  std::shared_ptr<logging::Logger> error_logger_;
  TodayFn today_;
};

std::unique_ptr<RecurringTransactionService> NewRecurringTransactionService(
    std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
    std::shared_ptr<logging::Logger> error_logger);

}  // namespace sorlen::application::service
