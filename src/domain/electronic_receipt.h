#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "domain/base_entity.h"
#include "domain/issuer.h"
#include "domain/tax_payer.h"

namespace sorlen::domain {

// One receipt sent, or tried to be sent, to the tax authority (`electronic_receipts`).
// `CreatedAt` is reset whenever the row is given a new access key. A movement holds one
// receipt; others of it are set aside: earlier attempts the authority may still decide, or an
// authorization of a key the movement no longer holds.
struct ElectronicReceipt : BaseEntity {
  std::int64_t TransactionID = 0;
  std::int64_t IssuerID = 0;
  std::int64_t TaxPayerID = 0;
  std::string AccessKey;    // 49 digits
  std::string ReceiptType;  // "01" invoice, "04" credit note
  std::string XMLContent;   // the signed document, later the authority's authorized copy
  std::optional<base::Timestamp> AuthorizationDate;
  std::string SRIStatus;  // see the kStatus... codes; any other verdict text as returned
  std::string SRIMessage;
  std::string RidePath;
  std::int64_t Environment = 0;  // where it was sent; later requests go there too
  bool EmailSent = false;
  bool SetAside = false;
  // When its document was last handed to the authority again; empty: only when its key was made.
  std::optional<base::Timestamp> LastSentAt;
  // Not stored; filled by reads with WithReceiptIssuer and WithReceiptTaxPayer.
  std::optional<domain::Issuer> Issuer;
  std::optional<domain::TaxPayer> TaxPayer;
};

}  // namespace sorlen::domain
