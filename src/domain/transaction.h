#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/date.h"
#include "domain/base_entity.h"
#include "domain/category.h"
#include "domain/electronic_receipt.h"
#include "domain/reimbursement.h"
#include "domain/tax_payer.h"
#include "domain/transaction_item.h"
#include "domain/user.h"

namespace sorlen::domain {

// One income or expense movement (`transactions`). Related records are held by value
// in std::optional: nothing refers back to a transaction, so there is no cycle.
struct Transaction : BaseEntity {
  std::string TransactionNumber;
  double Amount = 0;
  base::Date TransactionDate;
  std::string Description;
  std::string RemissionGuide;
  std::string PaymentMethodCode;
  std::int64_t PaymentTerm = 0;  // 0 for none
  std::string PaymentTimeUnit;
  double TipAmount = 0;
  std::string PlateNumber;
  std::string OriginalSupplierRUC;
  std::string OriginalReceiptNumber;
  std::int64_t AccountID = 0;
  std::int64_t CategoryID = 0;  // its category decides income or expense
  double Subtotal15 = 0;
  double Subtotal0 = 0;
  double TaxAmount = 0;
  std::optional<std::int64_t> TaxPayerID;
  double TotalReimbursementBase = 0;
  double TotalReimbursementTax = 0;
  // The stored attachment name; on the way in, the path of the file the user chose.
  std::optional<std::string> AttachmentPath;
  bool IsVoided = false;
  std::optional<std::int64_t> VoidedByTransactionID;  // the transaction that voids this one
  std::optional<std::int64_t> VoidsTransactionID;     // the transaction that this one voids
  // Not stored; filled by reads.
  std::optional<domain::Category> Category;  // name and type only
  std::optional<domain::TaxPayer> TaxPayer;
  std::optional<User> CreatedByUser;  // user name only
  std::optional<User> UpdatedByUser;
  std::int64_t CreatedByID = 0;
  std::int64_t UpdatedByID = 0;
  double RunningBalance = 0;  // filled by list reads
  std::vector<TransactionItem> Items;
  std::vector<domain::Reimbursement> Reimbursements;
  std::optional<domain::ElectronicReceipt> ElectronicReceipt;  // the latest receipt
  // Keys the authority authorized that the movement no longer holds as its receipt; each is
  // annulled with a credit note. Filled by reads with WithElectronicReceipt.
  std::vector<std::string> SetAsideAuthorizedKeys;
};

}  // namespace sorlen::domain
