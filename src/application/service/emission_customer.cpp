/*
 * Finds the buyer in up to three steps: the sale's own customer, the stored final consumer, then a
 * newly built one. A failed look-up is not reported but simply leads to the next step, so the
 * caller always gets a record.
 */
#include "application/service/emission_customer.h"

#include <string>

#include "domain/codes.h"
#include "domain/options.h"

namespace sorlen::application::service {

domain::TaxPayer ResolveCustomer(domain::UnitOfWork& uow, const base::Context& ctx,
                                 const domain::Transaction& transaction) {
  const auto with_addresses = domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses});
  // An ID of zero or below counts as no customer, just like an absent one.
  if (transaction.TaxPayerID && *transaction.TaxPayerID > 0) {
    if (auto customer = uow.TaxPayers().GetByID(ctx, *transaction.TaxPayerID, with_addresses)) {
      return std::move(*customer);
    }
  }
  const std::string identification(domain::kFinalConsumerIdentification);
  if (auto final_consumer = uow.TaxPayers().GetByIdentification(ctx, identification, with_addresses)) {
    return std::move(*final_consumer);
  }
  domain::TaxPayer final_consumer;
  final_consumer.Identification = identification;
  final_consumer.IdentificationType = std::string(domain::kIdTypeFinalConsumer);
  final_consumer.Name = std::string(domain::kFinalConsumerName);
  (void)uow.TaxPayers().Create(ctx, final_consumer);
  return final_consumer;
}

}  // namespace sorlen::application::service
