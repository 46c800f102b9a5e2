#pragma once

#include <initializer_list>

// Load options of the repository reads. A read starts from a record of flags all false;
// an option is a function that sets flags. Callers pass the record, built with
// ApplyOptions({WithItems, WithElectronicReceipt}) or left as {} for none.
namespace sorlen::domain {

struct TransactionOptions {
  bool LoadItems = false;
  bool LoadReimbursements = false;
  // The latest receipt is filled in any case; the flag changes nothing.
  bool LoadElectronicReceipt = false;
  bool LoadTaxPayer = false;  // only when the transaction has a customer
};
using TransactionOption = void (*)(TransactionOptions&);

void WithItems(TransactionOptions& options);
void WithElectronicReceipt(TransactionOptions& options);
void WithAllRelations(TransactionOptions& options);

struct ElectronicReceiptOptions {
  bool LoadIssuer = false;
  bool LoadTaxPayer = false;
};
using ElectronicReceiptOption = void (*)(ElectronicReceiptOptions&);

void WithReceiptIssuer(ElectronicReceiptOptions& options);
void WithReceiptTaxPayer(ElectronicReceiptOptions& options);

struct TaxPayerOptions {
  bool LoadAddresses = false;  // default address first, then by alias
};
using TaxPayerOption = void (*)(TaxPayerOptions&);

void WithAddresses(TaxPayerOptions& options);

// No option function sets this flag; no caller asks for emission points.
struct IssuerOptions {
  bool LoadEmissionPoints = false;
};
using IssuerOption = void (*)(IssuerOptions&);

// Applies the options in order to a record whose flags start false.
template <typename Options>
Options ApplyOptions(std::initializer_list<void (*)(Options&)> options) {
  Options result;
  for (const auto option : options) option(result);
  return result;
}

}  // namespace sorlen::domain
