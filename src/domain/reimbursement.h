#pragma once

#include <cstdint>
#include <string>

#include "base/date.h"
#include "domain/base_entity.h"

namespace sorlen::domain {

// A supplier document reimbursed through a sale (`reimbursements`).
struct Reimbursement : BaseEntity {
  std::int64_t TransactionID = 0;
  std::string ProviderIDType;  // identification type code
  std::string ProviderIDNumber;
  std::string ProviderCountryCode;  // "593"
  std::string ProviderType;         // "01" natural person, "02" company
  std::string DocType;              // "01"
  std::string DocEstab;
  std::string DocPtoEmi;
  std::string DocSecuencial;
  std::string DocAuthCode;
  base::Date IssueDate;
  double TaxBase0 = 0;
  double TaxBase15 = 0;
  double TaxAmount = 0;
  double Total = 0;
};

}  // namespace sorlen::domain
