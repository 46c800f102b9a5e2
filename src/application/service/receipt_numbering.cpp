/*
 * Decides whether an emission may reuse the number it already has, and draws a new number from the
 * issuer's emission point when it may not. DecideNumbering works from its arguments alone and
 * touches no database. For a new number, EnsureEmissionPoint comes first and makes the point in a
 * transaction of its own; DrawNewNumber then runs inside the transaction that stores the document.
 * Both check the issuer's codes before they reach the database.
 */
#include "application/service/receipt_numbering.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "domain/codes.h"
#include "sri/access_key.h"

namespace sorlen::application::service {

namespace {

bool IsOneOf(std::string_view status, std::initializer_list<std::string_view> statuses) {
  return std::ranges::find(statuses, status) != statuses.end();
}

// Pads with zeros on the left: 42 gives "000000042". A value with more than nine digits comes back
// whole, not cut, so two different sequences cannot end up as the same text.
std::string NineDigits(std::int64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const std::string text(digits.data(), end);
  return text.size() >= 9 ? text : std::string(9 - text.size(), '0') + text;
}

// The environment as text, to be compared with the key's own text part: 2 gives "2".
std::string EnvironmentDigit(const domain::Issuer& issuer) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), issuer.Environment).ptr;
  return std::string(digits.data(), end);
}

constexpr std::string_view kNoKey = "no se puede generar la clave de acceso";

base::Status CheckSeries(base::Date date, const domain::Issuer& issuer) {
  auto series = sri::CheckKeySeries(date, issuer.RUC, issuer.EstablishmentCode, issuer.EmissionPointCode);
  if (!series) return base::Wrap(series.error(), kNoKey);
  return {};
}

// Succeeds without writing when the point is already there, so it can be called before every draw.
// Reading and inserting in one transaction does not keep a rival from inserting in between; that
// case shows up as a unique violation, which EnsureEmissionPoint handles.
base::Status CreatePointOnce(domain::UnitOfWork& uow, const base::Context& ctx, const domain::Issuer& issuer,
                             const std::string& type) {
  return uow.RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    auto& points = tx.EmissionPoints();
    auto point = points.GetByPoint(ctx, issuer.ID, issuer.EstablishmentCode, issuer.EmissionPointCode, type);
    if (!point) return base::Fail(std::move(point.error()));
    // The Result tells whether the read worked, the optional inside it whether a row was found.
    if (*point) return {};
    domain::EmissionPoint created;
    created.IssuerID = issuer.ID;
    created.EstablishmentCode = issuer.EstablishmentCode;
    created.EmissionPointCode = issuer.EmissionPointCode;
    created.ReceiptType = type;
    created.IsActive = true;
    if (auto made = points.Create(ctx, created); !made) {
      return base::Wrap(made.error(), "error al crear punto de emisión inicial");
    }
    return {};
  });
}

// Reads the point to learn its id, increments it, then reads it again. The number must come from
// the second read: the first was made before the increment, so another draw may have moved the
// sequence since, and adding one to it could give a number already used.
base::Result<std::string> IncrementInTransaction(domain::UnitOfWork& unit, const base::Context& ctx,
                                                 const domain::Issuer& issuer, const std::string& type) {
  constexpr std::string_view kRefresh = "error al refrescar punto de emisión";
  auto& points = unit.EmissionPoints();
  auto point = points.GetByPoint(ctx, issuer.ID, issuer.EstablishmentCode, issuer.EmissionPointCode, type);
  if (!point) return base::Fail(std::move(point.error()));
  if (!*point) return base::Wrap(base::Error("no rows in result set", base::ErrorKind::NoRows), kRefresh);
  if (auto incremented = points.IncrementSequence(ctx, (*point)->ID); !incremented) {
    return base::Fail(std::move(incremented.error()));
  }
  auto refreshed = points.GetByPoint(ctx, issuer.ID, issuer.EstablishmentCode, issuer.EmissionPointCode, type);
  if (!refreshed) return base::Wrap(refreshed.error(), kRefresh);
  if (!*refreshed) return base::Wrap(base::Error("no rows in result set", base::ErrorKind::NoRows), kRefresh);
  return NineDigits((*refreshed)->CurrentSequence);
}

}  // namespace

// A key that cannot be split, or whose date is not a calendar date, does not fit. The sequential
// is compared with nothing, but it must be all digits because a kept key brings its sequential
// along.
bool KeyFitsIssuer(std::string_view access_key, const domain::Issuer& issuer, std::string_view receipt_type) {
  const auto parts = sri::SplitAccessKey(access_key);
  return parts && parts->IssueDate() && parts->CodDoc == receipt_type && parts->Ruc == issuer.RUC &&
         parts->Environment == EnvironmentDigit(issuer) && parts->Establishment == issuer.EstablishmentCode &&
         parts->EmissionPoint == issuer.EmissionPointCode &&
         std::ranges::all_of(parts->Sequential, [](char c) { return c >= '0' && c <= '9'; });
}

base::Timestamp LastSending(const domain::ElectronicReceipt& receipt) {
  return receipt.LastSentAt.value_or(receipt.CreatedAt);
}

// The order of the tests matters, since the first match decides. Take a "PENDIENTE" receipt whose
// key fits: sent 4 seconds ago it is running; at exactly 10 seconds that window is over and the
// key is kept; at exactly 30 minutes it is still kept; at 31 minutes the authority is asked.
Numbering DecideNumbering(const std::optional<domain::ElectronicReceipt>& receipt, const domain::Issuer& issuer,
                          std::string_view receipt_type, base::Timestamp now) {
  if (!receipt) return Numbering::kNewNumber;
  const std::string_view status = receipt->SRIStatus;
  if (status == domain::kStatusAutorizado) return Numbering::kAuthorized;
  const base::Timestamp sent = LastSending(*receipt);
  if (status == domain::kStatusPendiente && sent + kRunningEmissionWindow > now) {
    return Numbering::kRunning;
  }
  // A refused receipt gets a new number whatever its age, so this comes before the stuck window is
  // looked at.
  if (IsOneOf(status, {domain::kStatusNoAutorizado, domain::kStatusRechazado, domain::kStatusDevuelta})) {
    return Numbering::kNewNumber;
  }
  // Tested before the key is compared with the issuer: a stuck receipt is asked about even if the
  // issuer's codes have changed since, because its old document may still have been accepted.
  if (IsOneOf(status, {domain::kStatusRecibida, domain::kStatusEnProceso, domain::kStatusPendiente,
                       domain::kStatusErrorRed}) &&
      sent + kStuckWindow < now) {
    return Numbering::kAskAuthority;
  }
  // Reached by receipts still inside the stuck window and by any status not named above.
  return KeyFitsIssuer(receipt->AccessKey, issuer, receipt_type) ? Numbering::kKeepKey : Numbering::kNewNumber;
}

base::Status EnsureEmissionPoint(domain::UnitOfWork& uow, const base::Context& ctx, const domain::Issuer& issuer,
                                 std::string_view receipt_type) {
  // No document date is known here, so today's stands in; DrawNewNumber checks again with the date
  // it is given.
  if (auto series = CheckSeries(base::LocalDate(base::Now()), issuer); !series) return series;
  const std::string type(receipt_type);
  auto ensured = CreatePointOnce(uow, ctx, issuer, type);
  // Two first draws of a new series race to create its point; the loser's transaction is
  // gone with its error, so it looks again and finds the winner's point.
  if (!ensured && ensured.error().Is(base::ErrorKind::UniqueViolation)) ensured = CreatePointOnce(uow, ctx, issuer, type);
  return ensured;
}

base::Result<NewNumber> DrawNewNumber(domain::UnitOfWork& unit, const base::Context& ctx, const domain::Issuer& issuer,
                                      base::Date date, std::string_view receipt_type) {
  if (auto series = CheckSeries(date, issuer); !series) return base::Fail(std::move(series.error()));
  // From here on a failure comes after the increment. The caller has to roll its transaction back
  // on any error, or the number stays used up with no document to show for it.
  auto sequential = IncrementInTransaction(unit, ctx, issuer, std::string(receipt_type));
  if (!sequential) return base::Fail(std::move(sequential.error()));
  if (auto checked = sri::CheckSequential(*sequential); !checked) return base::Wrap(checked.error(), kNoKey);
  auto numeric_code = sri::NewNumericCode();
  if (!numeric_code) return base::Fail(std::move(numeric_code.error()));
  std::string key = sri::GenerateAccessKey(date, receipt_type, issuer.RUC, static_cast<int>(issuer.Environment), 1,
                                           issuer.EstablishmentCode, issuer.EmissionPointCode, *sequential,
                                           *numeric_code);
  return NewNumber{.sequential = std::move(*sequential), .access_key = std::move(key)};
}

}  // namespace sorlen::application::service
