/*
 * Checks two answers a TaxPayer works out from its own fields: the address line to print and
 * whether it is the anonymous final consumer.
 */
#include "domain/tax_payer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorlen::domain {
namespace {

TaxPayerAddress Address(std::string line, bool is_default) {
  TaxPayerAddress address;
  address.Alias = "alias " + line;
  // This moves the line away, so the alias has to be built from it first. The two texts differ,
  // which exposes a result taken from the wrong field.
  address.AddressLine1 = std::move(line);
  address.IsDefault = is_default;
  return address;
}

TEST(TaxPayerTest, GetDefaultAddress) {
  struct Case {
    const char* name;
    std::vector<TaxPayerAddress> addresses;
    std::string want;
  };
  // The first address marked default wins, then the first in the list, then "S/N". A default with
  // an empty line still wins and gives an empty text, not "S/N".
  const Case cases[] = {
      {"no address", {}, "S/N"},
      {"two, neither default", {Address("Av. Amazonas", false), Address("Calle 10", false)}, "Av. Amazonas"},
      {"default second", {Address("Av. Amazonas", false), Address("Calle 10", true)}, "Calle 10"},
      {"two defaults", {Address("Uno", false), Address("Dos", true), Address("Tres", true)}, "Dos"},
      {"default with empty line", {Address("Uno", false), Address("", true)}, ""},
      {"single", {Address("Matriz", false)}, "Matriz"},
  };
  for (const auto& c : cases) {
    TaxPayer customer;
    customer.Addresses = c.addresses;
    EXPECT_EQ(customer.GetDefaultAddress(), c.want) << c.name;
  }
}

TEST(TaxPayerTest, IsConsumidorFinal) {
  struct Case {
    std::string identification;
    bool want;
  };
  const Case cases[] = {
      {"9999999999999", true},
      {"9999999999999 ", false},
      {" 9999999999999", false},
      {"999999999999", false},
      {"99999999999999", false},
      {"1790012345001", false},
      {"", false},
  };
  for (const auto& c : cases) {
    TaxPayer customer;
    customer.Identification = c.identification;
    // The name is the same in every row, so the false rows show that only the identification
    // counts: exactly thirteen nines, without blanks.
    customer.Name = "CONSUMIDOR FINAL";
    EXPECT_EQ(customer.IsConsumidorFinal(), c.want) << '"' << c.identification << '"';
  }
}

}  // namespace
}  // namespace sorlen::domain
