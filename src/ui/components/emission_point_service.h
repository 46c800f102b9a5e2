#pragma once

#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/emission_point.h"

namespace sorlen::ui::components {

// What the emission-point dialog asks of the issuer service.
class EmissionPointService {
 public:
  virtual ~EmissionPointService() = default;

  virtual base::Result<std::vector<domain::EmissionPoint>> GetEmissionPoints(const base::Context& ctx) = 0;
  // `before` is the point as it was read, so a number drawn meanwhile is not undone.
  virtual base::Status UpdateEmissionPoint(const base::Context& ctx, const domain::EmissionPoint& point,
                                           const domain::EmissionPoint& before) = 0;
};

}  // namespace sorlen::ui::components
