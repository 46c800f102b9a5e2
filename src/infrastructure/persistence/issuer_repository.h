#pragma once

#include <memory>

#include "domain/issuer_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// The issuer configuration.
class IssuerRepositoryImpl final : public domain::IssuerRepository {
 public:
  IssuerRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Status Create(const base::Context& ctx, domain::Issuer& issuer) override;
  base::Result<std::optional<domain::Issuer>> GetActive(const base::Context& ctx, const domain::IssuerOptions& options) override;
  base::Status Update(const base::Context& ctx, const domain::Issuer& issuer) override;

 private:
  std::shared_ptr<database::Pool> pool_;
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
