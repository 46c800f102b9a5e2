/*
 * Each option only switches flags on and never clears one, so options combine in any order and
 * repeats are harmless.
 */
#include "domain/options.h"

namespace sorlen::domain {

void WithItems(TransactionOptions& options) { options.LoadItems = true; }

void WithElectronicReceipt(TransactionOptions& options) { options.LoadElectronicReceipt = true; }

// Lists each flag by hand; a flag added to TransactionOptions stays off here until it is set too.
void WithAllRelations(TransactionOptions& options) {
  options.LoadItems = true;
  options.LoadReimbursements = true;
  options.LoadElectronicReceipt = true;
  options.LoadTaxPayer = true;
}

void WithReceiptIssuer(ElectronicReceiptOptions& options) { options.LoadIssuer = true; }

void WithReceiptTaxPayer(ElectronicReceiptOptions& options) { options.LoadTaxPayer = true; }

void WithAddresses(TaxPayerOptions& options) { options.LoadAddresses = true; }

}  // namespace sorlen::domain
