#pragma once

#include <cstdint>
#include <string>

#include "domain/base_entity.h"

namespace sorlen::domain {

// The largest sequential number: an access key holds nine digits for it.
inline constexpr std::int64_t kMaxSequence = 999999999;

// One numbering counter of the issuer (`emission_points`).
struct EmissionPoint : BaseEntity {
  std::int64_t IssuerID = 0;
  std::string EstablishmentCode;  // three digits, "001"
  std::string EmissionPointCode;
  std::string ReceiptType;             // "01" invoice, "04" credit note
  std::int64_t CurrentSequence = 0;    // the last number used; the next receipt takes this plus one
  std::int64_t InitialSequence = 0;    // the first number this system issues from the point
  bool IsActive = false;
};

}  // namespace sorlen::domain
