/*
 * Answers from the customer's loaded fields alone, without reading the store.
 */
#include "domain/tax_payer.h"

#include <algorithm>

#include "domain/codes.h"

namespace sorlen::domain {

bool TaxPayer::IsConsumidorFinal() const { return Identification == kFinalConsumerIdentification; }

std::string TaxPayer::GetDefaultAddress() const {
  if (Addresses.empty()) return std::string(kNoAddress);
  // With flags false, true, true the second address wins; front() relies on the empty-list return
  // above.
  const auto found = std::ranges::find_if(Addresses, &TaxPayerAddress::IsDefault);
  return found != Addresses.end() ? found->AddressLine1 : Addresses.front().AddressLine1;
}

}  // namespace sorlen::domain
