/*
 * Stores the numbering series of an issuer and keeps their sequences within 0 to
 * domain::kMaxSequence. Create and Update check the numbers in code before they write, while
 * IncrementSequence gives the limit to the statement and afterwards finds out why nothing moved.
 * Update compares the wanted record with an earlier copy and passes on only the differences.
 * Failures are wrapped with a short phrase, except in IncrementSequence, which returns driver
 * errors unchanged.
 */
#include "infrastructure/persistence/emission_point_repository.h"

#include <string>

#include "infrastructure/persistence/mappers.h"

namespace sorlen::infrastructure::persistence {

namespace {

// Sequences become the nine digits of an access key; anything else is refused before writing.
base::Status CheckSequence(std::string_view what, std::int64_t value) {
  // Both ends are allowed: 0 and kMaxSequence pass, while -1 fails as InvalidInput with a message
  // naming the field and the value.
  if (value >= 0 && value <= domain::kMaxSequence) return {};
  return base::Fail(
      std::string(what) + " " + std::to_string(value) + " is outside 0 to " + std::to_string(domain::kMaxSequence),
      base::ErrorKind::InvalidInput);
}

// Stops at the first bad number, so when both are out of range the message names only the current
// sequence.
base::Status CheckSequences(const domain::EmissionPoint& point) {
  if (auto ok = CheckSequence("current sequence", point.CurrentSequence); !ok) return ok;
  return CheckSequence("initial sequence", point.InitialSequence);
}

// What the correction changes; NULL leaves the stored value.
template <typename T>
std::optional<T> IfChanged(const T& value, const T& before) {
  // With 12 before and 12 now the result is NULL; with 12 before and 15 now it is 15. A change to
  // 0 or false still counts as a value. The comparison uses the caller's earlier copy, not the row
  // as it stands now.
  if (value == before) return std::nullopt;
  return value;
}

}  // namespace

domain::EmissionPoint MapDBEmissionPointToDomain(const db::EmissionPoint& row) {
  domain::EmissionPoint point;
  point.ID = row.ID;
  point.CreatedAt = row.CreatedAt;
  point.UpdatedAt = row.UpdatedAt;
  point.IssuerID = row.IssuerID;
  point.EstablishmentCode = row.EstablishmentCode;
  point.EmissionPointCode = row.EmissionPointCode;
  point.ReceiptType = row.ReceiptType;
  point.CurrentSequence = row.CurrentSequence;
  point.InitialSequence = MapInt4ToInt(row.InitialSequence);
  // A NULL flag counts as inactive.
  point.IsActive = row.IsActive.value_or(false);
  return point;
}

base::Status EmissionPointRepositoryImpl::Create(const base::Context& ctx, domain::EmissionPoint& point) {
  if (auto ok = CheckSequences(point); !ok) return base::Wrap(ok.error(), "failed to create emission point");
  // The current sequence lies one below the next number, so a series meant to start at 100 is
  // stored with 99 and its first step reaches 100. A current value other than 0 is kept. The check
  // above has already bounded InitialSequence, so the result stays in range. The caller's record
  // is changed here, before the insert is tried.
  if (point.CurrentSequence == 0 && point.InitialSequence > 0) point.CurrentSequence = point.InitialSequence - 1;
  const auto now = base::Now();
  auto created = queries_.CreateEmissionPoint(ctx, {
                                                       .IssuerID = point.IssuerID,
                                                       .EstablishmentCode = point.EstablishmentCode,
                                                       .EmissionPointCode = point.EmissionPointCode,
                                                       .ReceiptType = point.ReceiptType,
                                                       .CurrentSequence = point.CurrentSequence,
                                                       .InitialSequence = point.InitialSequence,
                                                       .IsActive = point.IsActive,
                                                       .CreatedAt = now,
                                                       .UpdatedAt = now,
                                                   });
  if (!created) return base::Wrap(created.error(), "failed to create emission point");
  point.ID = created->ID;
  point.CreatedAt = created->CreatedAt;
  point.UpdatedAt = created->UpdatedAt;
  return {};
}

base::Result<std::vector<domain::EmissionPoint>> EmissionPointRepositoryImpl::GetAllByIssuer(const base::Context& ctx,
                                                                                             std::int64_t issuer_id) {
  auto rows = queries_.GetAllEmissionPointsByIssuer(ctx, issuer_id);
  if (!rows) return base::Wrap(rows.error(), "failed to query emission points");
  std::vector<domain::EmissionPoint> points;
  points.reserve(rows->size());
  for (const auto& row : *rows) points.push_back(MapDBEmissionPointToDomain(row));
  return points;
}

// All four values together name one series. Finding none is a success with an empty optional, so
// the caller can tell a missing point from a failed query.
base::Result<std::optional<domain::EmissionPoint>> EmissionPointRepositoryImpl::GetByPoint(
    const base::Context& ctx, std::int64_t issuer_id, const std::string& establishment_code,
    const std::string& emission_point_code, const std::string& receipt_type) {
  auto row = queries_.GetEmissionPointByPoint(ctx, {
                                                       .IssuerID = issuer_id,
                                                       .EstablishmentCode = establishment_code,
                                                       .EmissionPointCode = emission_point_code,
                                                       .ReceiptType = receipt_type,
                                                   });
  if (row) return MapDBEmissionPointToDomain(*row);
  if (base::IsNoRows(row.error())) return std::nullopt;
  return base::Wrap(row.error(), "failed to get emission point");
}

base::Status EmissionPointRepositoryImpl::IncrementSequence(const base::Context& ctx, std::int64_t id) {
  // Handing over the limit lets one statement both test and move the sequence; a separate read
  // beforehand would leave a gap in which another caller could take the last number.
  auto moved =
      queries_.IncrementEmissionPointSequence(ctx, {.UpdatedAt = base::Now(), .ID = id, .Limit = domain::kMaxSequence});
  if (!moved) return std::unexpected(moved.error());
  if (moved->RowsAffected > 0) return {};
  // Nothing moved: either no such point (no error) or one whose numbers are used up.
  auto sequence = queries_.GetEmissionPointSequence(ctx, id);
  if (!sequence) {
    if (base::IsNoRows(sequence.error())) return {};
    return std::unexpected(sequence.error());
  }
  // Reached only when the point exists but did not move. The sequence just read is not inspected:
  // its presence is enough.
  return base::Fail("emission point has no sequence left after " + std::to_string(domain::kMaxSequence),
                    base::ErrorKind::InvalidInput);
}

// Returns how many rows were written, so 0 tells the caller that the point does not exist.
base::Result<std::int64_t> EmissionPointRepositoryImpl::Update(const base::Context& ctx,
                                                               const domain::EmissionPoint& point,
                                                               const domain::EmissionPoint& before) {
  db::UpdateEmissionPointParams params{
      .CurrentSequence = IfChanged(point.CurrentSequence, before.CurrentSequence),
      .InitialSequence = IfChanged(point.InitialSequence, before.InitialSequence),
      .IsActive = IfChanged(point.IsActive, before.IsActive),
      .UpdatedAt = base::Now(),
      .ID = point.ID,
  };
  // UpdatedAt is always filled and so is left out of this test. Without the early return, a
  // correction that changes nothing would still write a new update time. CountPoint keeps the
  // meaning of the result: 1 for an existing point, 0 for a missing one.
  if (!params.CurrentSequence && !params.InitialSequence && !params.IsActive) return CountPoint(ctx, point.ID);
  for (const auto& [what, value] :
       {std::pair{"current sequence", params.CurrentSequence}, std::pair{"initial sequence", params.InitialSequence}}) {
    // Unchanged numbers are skipped, so switching IsActive alone is not blocked by a stored
    // sequence outside the range.
    if (!value) continue;
    if (auto ok = CheckSequence(what, *value); !ok) return base::Wrap(ok.error(), "failed to update emission point");
  }
  auto updated = queries_.UpdateEmissionPoint(ctx, params);
  if (!updated) return base::Wrap(updated.error(), "failed to update emission point");
  return updated->RowsAffected;
}

base::Result<std::int64_t> EmissionPointRepositoryImpl::CountPoint(const base::Context& ctx, std::int64_t id) {
  auto sequence = queries_.GetEmissionPointSequence(ctx, id);
  if (sequence) return 1;
  if (base::IsNoRows(sequence.error())) return 0;
  // Uses Update's phrase because it runs on behalf of Update, whose caller sees the message.
  return base::Wrap(sequence.error(), "failed to update emission point");
}

}  // namespace sorlen::infrastructure::persistence
