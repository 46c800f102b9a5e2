#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/error.h"
#include "domain/electronic_receipt.h"
#include "domain/issuer.h"
#include "domain/unit_of_work.h"

namespace sorlen::application::service {

// A fresh "PENDIENTE" row younger than this belongs to an emission still running.
inline constexpr std::chrono::seconds kRunningEmissionWindow{10};
// A pending receipt older than this is stuck.
inline constexpr std::chrono::minutes kStuckWindow{30};

// What an emission does with the number of the receipt a transaction already has.
enum class Numbering {
  kNewNumber,     // draw the next sequential and build a new key
  kKeepKey,       // send the earlier key (and its sequential) again
  kAskAuthority,  // stuck: the authority decides whether the old key may be given up
  kRunning,       // another emission started it moments ago
  kAuthorized,    // nothing to emit: the authority already authorized it
};

// The decision on the transaction's latest receipt at `now`. An earlier key is kept only
// while it still names this issuer's RUC, environment, establishment, emission point and
// the receipt type, and carries a calendar date: otherwise the document would contradict it.
Numbering DecideNumbering(const std::optional<domain::ElectronicReceipt>& receipt, const domain::Issuer& issuer,
                          std::string_view receipt_type, base::Timestamp now);

// True when `access_key` is a well-formed key of this issuer's series of `receipt_type`.
bool KeyFitsIssuer(std::string_view access_key, const domain::Issuer& issuer, std::string_view receipt_type);

// The next sequential of the issuer's emission point for `receipt_type`, as nine digits,
// drawn in one database transaction whose row lock keeps concurrent draws distinct. The
// point is created (sequence 0) on the series' first draw. Errors: the read's error,
// "error al crear punto de emisión inicial: ...", the increment's error, "error al
// refrescar punto de emisión: ...".
base::Result<std::string> DrawSequential(domain::UnitOfWork& uow, const base::Context& ctx,
                                         const domain::Issuer& issuer, std::string_view receipt_type);

// A new key of the issuer's series with a fresh random numeric code.
base::Result<std::string> NewAccessKey(base::Date date, std::string_view receipt_type, const domain::Issuer& issuer,
                                       std::string_view sequential);

}  // namespace sorlen::application::service
