#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/base_entity.h"
#include "domain/emission_point.h"

namespace sorlen::domain {

// The business that issues receipts (`issuers`); the one with `IsActive` is in use.
struct Issuer : BaseEntity {
  std::string RUC;
  std::string BusinessName;
  std::string TradeName;
  std::string MainAddress;
  std::string EstablishmentAddress;
  std::string EstablishmentCode;
  std::string EmissionPointCode;
  std::string ContributionClass;
  std::string WithholdingAgent;
  std::string RimpeType;
  std::int64_t Environment = 0;  // 1 test, 2 production
  bool KeepAccounting = false;
  std::string SignaturePath;  // the PKCS#12 certificate file
  std::string LogoPath;
  bool IsActive = false;
  std::string BusinessType;
  std::int64_t DefaultTaxRate = 0;  // VAT rate code; -1 when the configuration chose none
  // Mail-server settings that nothing fills; the password is never stored nor read back.
  std::optional<std::string> SMTPServer;
  std::optional<std::int64_t> SMTPPort;
  std::optional<std::string> SMTPUser;
  std::optional<std::string> SMTPPassword;
  bool SMTPSSL = false;
  std::vector<EmissionPoint> EmissionPoints;  // not stored in this table
};

}  // namespace sorlen::domain
