#pragma once

#include <memory>

#include "domain/issuer_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// The row of an issuer as the domain record; NULL texts read as "", NULL flags as false,
// a NULL tax rate as 0. The SMTP password is never read.
domain::Issuer MapDBIssuerToDomain(const db::Issuer& row);

// The issuer configuration. No SMTP password is stored: every create and update clears it.
class IssuerRepositoryImpl final : public domain::IssuerRepository {
 public:
  IssuerRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Status Create(const base::Context& ctx, domain::Issuer& issuer) override;
  base::Result<std::optional<domain::Issuer>> GetActive(const base::Context& ctx,
                                                        const domain::IssuerOptions& options) override;
  base::Result<std::int64_t> Update(const base::Context& ctx, const domain::Issuer& issuer) override;

 private:
  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
