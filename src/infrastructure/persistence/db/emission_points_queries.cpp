/*
 * Holds the SQL for emission points, each of which keeps a running sequence for one issuer,
 * establishment, point code and receipt type. Reads share one column order, which
 * ScanEmissionPoint takes apart by position. The sequence moves forward by an increment done in
 * the database and capped by a limit, while corrections go through an update that skips NULL
 * arguments. Both report the number of rows changed, and the caller has to look at it, since 0 is
 * not an error.
 */
#include "infrastructure/persistence/db/emission_points_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// The starting sequence is stored as given, next to the current one; nothing here checks that the
// two agree.
constexpr std::string_view kCreateEmissionPoint = R"sql(-- name: CreateEmissionPoint :one
INSERT INTO emission_points (
  issuer_id, establishment_code, emission_point_code, receipt_type, current_sequence, initial_sequence,
  is_active, created_at, updated_at
) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)
RETURNING id, created_at, updated_at)sql";

// Has no filter on is_active, so points switched off are listed too.
constexpr std::string_view kGetAllEmissionPointsByIssuer = R"sql(-- name: GetAllEmissionPointsByIssuer :many
SELECT id, issuer_id, establishment_code, emission_point_code, receipt_type, current_sequence, is_active,
       created_at, updated_at, initial_sequence
FROM emission_points
WHERE issuer_id = $1
ORDER BY receipt_type ASC, emission_point_code ASC)sql";

// All four values are needed to name a point: the same establishment and point codes may occur
// again under another receipt type, with a sequence of its own.
constexpr std::string_view kGetEmissionPointByPoint = R"sql(-- name: GetEmissionPointByPoint :one
SELECT id, issuer_id, establishment_code, emission_point_code, receipt_type, current_sequence, is_active,
       created_at, updated_at, initial_sequence
FROM emission_points
WHERE issuer_id = $1 AND establishment_code = $2 AND emission_point_code = $3 AND receipt_type = $4)sql";

// The same rows as GetAllEmissionPointsByIssuer but without ORDER BY, so callers must not count on
// their order.
constexpr std::string_view kGetEmissionPointsByIssuerID = R"sql(-- name: GetEmissionPointsByIssuerID :many
SELECT id, issuer_id, establishment_code, emission_point_code, receipt_type, current_sequence, is_active,
       created_at, updated_at, initial_sequence
FROM emission_points
WHERE issuer_id = $1)sql";

// A plain read that takes no lock: outside a transaction that already holds the row, another draw
// may move the sequence right after.
constexpr std::string_view kGetEmissionPointSequence = R"sql(-- name: GetEmissionPointSequence :one
SELECT current_sequence FROM emission_points WHERE id = $1)sql";

// The addition happens in the database, so the row lock serialises concurrent draws; a
// point at the limit is not moved, which the caller tells apart from a missing one.
constexpr std::string_view kIncrementEmissionPointSequence = R"sql(-- name: IncrementEmissionPointSequence :execresult
UPDATE emission_points
SET current_sequence = current_sequence + 1, updated_at = $1
WHERE id = $2 AND current_sequence < $3)sql";

// Columns whose value did not change are passed as NULL and keep what is stored, so a
// correction made from a stale copy never moves the counter back.
constexpr std::string_view kUpdateEmissionPoint = R"sql(-- name: UpdateEmissionPoint :execresult
UPDATE emission_points
SET current_sequence = COALESCE($1, current_sequence),
    initial_sequence = COALESCE($2, initial_sequence),
    is_active = COALESCE($3, is_active),
    updated_at = $4
WHERE id = $5)sql";

// Serves the four reads of whole rows, whose column lists must stay alike. InitialSequence is the
// last column, at index 9, and like is_active it may be NULL.
EmissionPoint ScanEmissionPoint(const Row& row) {
  return EmissionPoint{
      .ID = row.Int4(0),
      .IssuerID = row.Int4(1),
      .EstablishmentCode = row.Text(2),
      .EmissionPointCode = row.Text(3),
      .ReceiptType = row.Text(4),
      .CurrentSequence = row.Int4(5),
      .IsActive = row.NullBool(6),
      .CreatedAt = row.Timestamptz(7),
      .UpdatedAt = row.Timestamptz(8),
      .InitialSequence = row.NullInt4(9),
  };
}

}  // namespace

// The arguments fill $1 to $9 in the order of the column list; the current sequence comes before
// the initial one, and both are numbers, so a swap would go unnoticed.
base::Result<CreateEmissionPointRow> EmissionPointsQueries::CreateEmissionPoint(
    const base::Context& ctx, const CreateEmissionPointParams& arg) const {
  return One(ctx, kCreateEmissionPoint,
             {arg.IssuerID, arg.EstablishmentCode, arg.EmissionPointCode, arg.ReceiptType, arg.CurrentSequence,
              arg.InitialSequence, arg.IsActive, arg.CreatedAt, arg.UpdatedAt},
             [](const Row& row) {
               return CreateEmissionPointRow{
                   .ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

base::Result<std::vector<GetAllEmissionPointsByIssuerRow>> EmissionPointsQueries::GetAllEmissionPointsByIssuer(
    const base::Context& ctx, std::int64_t issuer_id) const {
  return Many(ctx, kGetAllEmissionPointsByIssuer, {issuer_id}, ScanEmissionPoint);
}

base::Result<GetEmissionPointByPointRow> EmissionPointsQueries::GetEmissionPointByPoint(
    const base::Context& ctx, const GetEmissionPointByPointParams& arg) const {
  return One(ctx, kGetEmissionPointByPoint,
             {arg.IssuerID, arg.EstablishmentCode, arg.EmissionPointCode, arg.ReceiptType}, ScanEmissionPoint);
}

base::Result<std::vector<EmissionPoint>> EmissionPointsQueries::GetEmissionPointsByIssuerID(
    const base::Context& ctx, std::int64_t issuer_id) const {
  return Many(ctx, kGetEmissionPointsByIssuerID, {issuer_id}, ScanEmissionPoint);
}

// Returns the current value, not the next one. Read after an increment in the same transaction, it
// gives the number just drawn, because the increment's row lock keeps other draws out until that
// transaction ends.
base::Result<std::int32_t> EmissionPointsQueries::GetEmissionPointSequence(const base::Context& ctx,
                                                                           std::int64_t id) const {
  return One(ctx, kGetEmissionPointSequence, {id}, [](const Row& row) { return row.Int4(0); });
}

// Reports only whether the sequence moved, not its new value. With a limit of 42, a point at 41
// goes to 42 and the count is 1; the next call finds 42 < 42 false, changes nothing and the count
// is 0. A missing id gives 0 as well.
base::Result<CommandTag> EmissionPointsQueries::IncrementEmissionPointSequence(
    const base::Context& ctx, const IncrementEmissionPointSequenceParams& arg) const {
  return ExecResult(ctx, kIncrementEmissionPointSequence, {arg.UpdatedAt, arg.ID, arg.Limit});
}

// An empty argument keeps the stored column, but false is a value and does switch the point off.
// updated_at is written even when the other three are empty, so a count of 0 means that no point
// has this id.
base::Result<CommandTag> EmissionPointsQueries::UpdateEmissionPoint(const base::Context& ctx,
                                                                    const UpdateEmissionPointParams& arg) const {
  return ExecResult(ctx, kUpdateEmissionPoint,
                    {arg.CurrentSequence, arg.InitialSequence, arg.IsActive, arg.UpdatedAt, arg.ID});
}

}  // namespace sorlen::infrastructure::persistence::db
