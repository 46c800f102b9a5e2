#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/emission_point.h"

namespace sorlen::domain {

class EmissionPointRepository {
 public:
  virtual ~EmissionPointRepository() = default;

  // Fills ID, CreatedAt and UpdatedAt. A new point with current sequence 0 and an initial
  // sequence above 0 starts at the initial sequence less one, written back into `point`, so
  // the first number drawn is the initial sequence. Sequences outside 0 to kMaxSequence are
  // refused.
  virtual base::Status Create(const base::Context& ctx, EmissionPoint& point) = 0;
  // Ordered by receipt type, then emission point code.
  virtual base::Result<std::vector<EmissionPoint>> GetAllByIssuer(const base::Context& ctx,
                                                                  std::int64_t issuer_id) = 0;
  // The point, or nothing (and no error) when there is none.
  virtual base::Result<std::optional<EmissionPoint>> GetByPoint(const base::Context& ctx, std::int64_t issuer_id,
                                                                const std::string& establishment_code,
                                                                const std::string& emission_point_code,
                                                                const std::string& receipt_type) = 0;
  // Adds one to the current sequence; run inside a transaction so the row lock
  // keeps concurrent draws distinct. A point at kMaxSequence has no number left and is
  // refused; an id without a point changes nothing.
  virtual base::Status IncrementSequence(const base::Context& ctx, std::int64_t id) = 0;
  // Stores a correction: each of the current sequence, the initial sequence and the active
  // flag is written only when `point` differs from `before` (the copy the user corrected),
  // so a number drawn meanwhile is never undone. Stored exactly as given, with no
  // adjustment; sequences outside 0 to kMaxSequence are refused. Answers how many points the id
  // matched: 0 when there is none, also when nothing differed and nothing was written.
  virtual base::Result<std::int64_t> Update(const base::Context& ctx, const EmissionPoint& point,
                                            const EmissionPoint& before) = 0;
};

}  // namespace sorlen::domain
