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

// A "PENDIENTE" row sent less than this ago belongs to an emission still running.
inline constexpr std::chrono::seconds kRunningEmissionWindow{10};
// A pending receipt not sent for this long is stuck.
inline constexpr std::chrono::minutes kStuckWindow{30};

// When the receipt's document last went to the authority: its last claimed sending, else the
// making of its key.
base::Timestamp LastSending(const domain::ElectronicReceipt& receipt);

// What an emission does with the number of the receipt a transaction already has.
enum class Numbering {
  kNewNumber,     // draw the next sequential and build a new key
  kKeepKey,       // send the earlier key (and its sequential) again
  kAskAuthority,  // stuck: the authority decides whether the old key may be given up
  kRunning,       // another emission started it moments ago
  kAuthorized,    // nothing to emit: the authority already authorized it
};

// The decision on the transaction's latest receipt at `now`, its windows counted from its last
// sending: a key sent within the stuck window is kept. An earlier key is kept only
// while it still names this issuer's RUC, environment, establishment, emission point and
// the receipt type, and carries a calendar date: otherwise the document would contradict it.
Numbering DecideNumbering(const std::optional<domain::ElectronicReceipt>& receipt, const domain::Issuer& issuer,
                          std::string_view receipt_type, base::Timestamp now);

// True when `access_key` is a well-formed key of this issuer's series of `receipt_type`.
bool KeyFitsIssuer(std::string_view access_key, const domain::Issuer& issuer, std::string_view receipt_type);

// A receipt's new number: its sequential and its access key.
struct NewNumber {
  std::string sequential;  // nine digits
  std::string access_key;
};

// Creates the issuer's emission point for `receipt_type` (sequence 0) when the series has
// none, in a database transaction of its own, once the issuer's codes are checked (no point is
// made for a series that can never number). Errors: "no se puede generar la clave de acceso:
// ...", the read's, "error al crear punto de emisión inicial: ...".
base::Status EnsureEmissionPoint(domain::UnitOfWork& uow, const base::Context& ctx, const domain::Issuer& issuer,
                                 std::string_view receipt_type);

// Draws the next sequential of the issuer's emission point for `receipt_type` and builds a new
// key of the issuer's series dated `date`, with a fresh random numeric code. The series is
// checked first (sri::CheckKeySeries), so a misconfigured issuer consumes no number, and the
// drawn sequential after; their errors read "no se puede generar la clave de acceso: ...".
// `unit` is bound to the caller's database transaction: the point's row stays locked until it
// ends, which keeps concurrent draws distinct, and a document that is never stored gives its
// number back with the rollback. The point must exist (EnsureEmissionPoint). Its errors: the
// read's error, the increment's error, "error al refrescar punto de emisión: ...".
base::Result<NewNumber> DrawNewNumber(domain::UnitOfWork& unit, const base::Context& ctx, const domain::Issuer& issuer,
                                      base::Date date, std::string_view receipt_type);

}  // namespace sorlen::application::service
