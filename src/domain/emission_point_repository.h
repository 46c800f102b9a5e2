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

  // Fills ID, CreatedAt and UpdatedAt.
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
  // keeps concurrent draws distinct.
  virtual base::Status IncrementSequence(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Status Update(const base::Context& ctx, const EmissionPoint& point) = 0;
};

}  // namespace sorlen::domain
