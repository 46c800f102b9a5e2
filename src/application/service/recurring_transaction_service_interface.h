#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/recurring_transaction.h"
#include "domain/user.h"

namespace sorlen::application::service {

// An update or delete of an ID that matches no rule (see NotFoundError).
inline constexpr std::string_view kRecurringRuleNotFound = "la transacción recurrente no existe";
// A description that would not fit the transactions the rule generates (kind InvalidInput).
inline constexpr std::string_view kRuleDescriptionTooLong =
    "la descripción de la regla es demasiado larga: admite hasta 487 caracteres";
// A rule posts its amount as an expense, so it must be above 0 and fit the money column (kind
// InvalidInput).
inline constexpr std::string_view kRuleAmountInvalid = "monto inválido";

// Recurring rules and the catch-up that turns their due occurrences into transactions.
// Repository errors come back as the repository wraps them.
class RecurringTransactionServiceInterface {
 public:
  virtual ~RecurringTransactionServiceInterface() = default;

  // Stores the rule active, first due on its start date unless a next-run date is given;
  // the record receives its ID and timestamps. An amount that is not above 0 or does not fit
  // the money column gives kRuleAmountInvalid; a description that does not fit the generated
  // transactions' description with " (Recurrente)" after it gives kRuleDescriptionTooLong.
  virtual base::Status Create(const base::Context& ctx, domain::RecurringTransaction& rule) = 0;
  // By ID.
  virtual base::Result<std::vector<domain::RecurringTransaction>> GetAll(const base::Context& ctx) = 0;
  // Writes every field, the active flag included: pausing and resuming are updates. `before` is
  // the rule as the caller read it: the next-run date is written only when `rule` changes it,
  // otherwise the stored one stays, so a run since the reading is neither undone nor repeated.
  // kRecurringRuleNotFound when the ID matches no rule; amounts and descriptions as for Create.
  virtual base::Status Update(const base::Context& ctx, const domain::RecurringTransaction& rule,
                              const domain::RecurringTransaction& before) = 0;
  // The transactions the rule generated stay. kRecurringRuleNotFound when the ID matches no
  // rule.
  virtual base::Status Delete(const base::Context& ctx, std::int64_t id) = 0;
  // Generates every occurrence due up to today, oldest first, one transaction each, with
  // `acting_user` as creator; any role may run it. A failing occurrence ends only its rule's
  // catch-up and is logged. Returns how many transactions were generated; an error only when
  // the active rules cannot be read.
  virtual base::Result<int> ProcessPendingRecurrences(const base::Context& ctx, domain::User acting_user) = 0;
};

}  // namespace sorlen::application::service
