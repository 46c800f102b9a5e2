/*
 * Checks that the option functions switch on the load flags they stand for and leave the others
 * off. ApplyOptions starts from a default options object and runs the given functions on it, so
 * several can be combined in one call. The results are built inside the case tables and compared
 * flag by flag.
 */
#include "domain/options.h"

#include <gtest/gtest.h>

namespace sorlen::domain {
namespace {

TEST(OptionsTest, TransactionOptionsSetTheirFlags) {
  struct Case {
    const char* name;
    TransactionOptions got;
    bool items, reimbursements, receipt, tax_payer;
  };
  // An empty list gives the compiler nothing to deduce from, so the first row names the options
  // type; the others get it from the functions.
  const Case cases[] = {
      {"none", ApplyOptions<TransactionOptions>({}), false, false, false, false},
      {"WithItems", ApplyOptions({WithItems}), true, false, false, false},
      {"WithElectronicReceipt", ApplyOptions({WithElectronicReceipt}), false, false, true, false},
      {"WithItems, WithElectronicReceipt", ApplyOptions({WithItems, WithElectronicReceipt}), true, false, true,
       false},
      {"WithAllRelations", ApplyOptions({WithAllRelations}), true, true, true, true},
  };
  // All four flags are checked in every row, so an option that sets one flag too many fails too.
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.LoadItems, c.items) << c.name;
    EXPECT_EQ(c.got.LoadReimbursements, c.reimbursements) << c.name;
    EXPECT_EQ(c.got.LoadElectronicReceipt, c.receipt) << c.name;
    EXPECT_EQ(c.got.LoadTaxPayer, c.tax_payer) << c.name;
  }
}

// The two options are independent: each leaves the other's flag off, and together they set both.
TEST(OptionsTest, ReceiptOptionsSetTheirFlags) {
  struct Case {
    const char* name;
    ElectronicReceiptOptions got;
    bool issuer, tax_payer;
  };
  const Case cases[] = {
      {"none", ApplyOptions<ElectronicReceiptOptions>({}), false, false},
      {"WithReceiptIssuer", ApplyOptions({WithReceiptIssuer}), true, false},
      {"WithReceiptTaxPayer", ApplyOptions({WithReceiptTaxPayer}), false, true},
      {"both", ApplyOptions({WithReceiptIssuer, WithReceiptTaxPayer}), true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.LoadIssuer, c.issuer) << c.name;
    EXPECT_EQ(c.got.LoadTaxPayer, c.tax_payer) << c.name;
  }
}

TEST(OptionsTest, TaxPayerAndIssuerOptions) {
  // Related rows are not loaded unless asked for, so the defaults are checked on plain objects.
  EXPECT_FALSE(TaxPayerOptions{}.LoadAddresses);
  EXPECT_TRUE(ApplyOptions({WithAddresses}).LoadAddresses);
  EXPECT_FALSE(IssuerOptions{}.LoadEmissionPoints);
}

}  // namespace
}  // namespace sorlen::domain
