/*
 * Declares the parameters, rows and query methods for `emission_points`, where a point is looked
 * up by issuer, two codes and receipt type and carries a running sequence number. A caller fills a
 * params struct and gets back a row, a list or a command tag inside a base::Result. The methods
 * run on the DBTX that the deriving class supplies through QueryFamily, so the same calls work on
 * the pool or inside an open transaction.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

struct CreateEmissionPointParams {
  std::int64_t IssuerID = 0;
  std::string EstablishmentCode;
  std::string EmissionPointCode;
  std::string ReceiptType;
  std::int64_t CurrentSequence = 0;
  std::int64_t InitialSequence = 0;
  bool IsActive = false;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

struct CreateEmissionPointRow {
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// The four fields form one key: the same two codes under another ReceiptType are a different
// lookup.
struct GetEmissionPointByPointParams {
  std::int64_t IssuerID = 0;
  std::string EstablishmentCode;
  std::string EmissionPointCode;
  std::string ReceiptType;
};

// A row of `emission_points`; every read of the family has this shape.
struct EmissionPoint {
  std::int32_t ID = 0;
  std::int32_t IssuerID = 0;
  std::string EstablishmentCode;
  std::string EmissionPointCode;
  std::string ReceiptType;
  std::int32_t CurrentSequence = 0;
  // A NULL flag arrives as nullopt, which is not the same as false, so test for a value before
  // reading it.
  std::optional<bool> IsActive;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  std::optional<std::int32_t> InitialSequence;
};
using GetEmissionPointByPointRow = EmissionPoint;
using GetAllEmissionPointsByIssuerRow = EmissionPoint;

// With Limit = 100, a point at 99 can still advance, while one at 100 stays as it is.
struct IncrementEmissionPointSequenceParams {
  base::Timestamp UpdatedAt{};
  std::int64_t ID = 0;
  std::int64_t Limit = 0;  // the point is left alone once its sequence has reached this
};

// A NULL value leaves its column as stored.
struct UpdateEmissionPointParams {
  // Zero is a value here, not a blank: 0 is written to the column, while nullopt keeps the stored
  // number.
  std::optional<std::int64_t> CurrentSequence;
  std::optional<std::int64_t> InitialSequence;
  std::optional<bool> IsActive;
  base::Timestamp UpdatedAt{};
  std::int64_t ID = 0;
};

// Statements of `emission_points`.
class EmissionPointsQueries : public QueryFamily {
 public:
  base::Result<CreateEmissionPointRow> CreateEmissionPoint(const base::Context& ctx,
                                                           const CreateEmissionPointParams& arg) const;
  base::Result<std::vector<GetAllEmissionPointsByIssuerRow>> GetAllEmissionPointsByIssuer(const base::Context& ctx,
                                                                                          std::int64_t issuer_id) const;
  base::Result<GetEmissionPointByPointRow> GetEmissionPointByPoint(const base::Context& ctx,
                                                                   const GetEmissionPointByPointParams& arg) const;
  base::Result<std::vector<EmissionPoint>> GetEmissionPointsByIssuerID(const base::Context& ctx,
                                                                       std::int64_t issuer_id) const;
  base::Result<std::int32_t> GetEmissionPointSequence(const base::Context& ctx, std::int64_t id) const;
  // Hands back a command tag, not the new number; reading that takes GetEmissionPointSequence, and
  // the two calls form one unit only inside a transaction.
  base::Result<CommandTag> IncrementEmissionPointSequence(const base::Context& ctx,
                                                          const IncrementEmissionPointSequenceParams& arg) const;
  base::Result<CommandTag> UpdateEmissionPoint(const base::Context& ctx, const UpdateEmissionPointParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
