#pragma once

#include <cstdint>
#include <optional>

#include "base/context.h"
#include "base/error.h"
#include "domain/issuer.h"
#include "domain/options.h"

namespace sorlen::domain {

// Update answers how many rows it changed: 0 when the id matches none.
class IssuerRepository {
 public:
  virtual ~IssuerRepository() = default;

  // Fills ID, CreatedAt and UpdatedAt.
  virtual base::Status Create(const base::Context& ctx, Issuer& issuer) = 0;
  // The active issuer, or nothing (and no error) when none is configured.
  virtual base::Result<std::optional<Issuer>> GetActive(const base::Context& ctx, const IssuerOptions& options) = 0;
  // Never changes the active flag nor the creation time.
  virtual base::Result<std::int64_t> Update(const base::Context& ctx, const Issuer& issuer) = 0;
};

}  // namespace sorlen::domain
