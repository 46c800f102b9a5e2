#pragma once

#include <memory>

#include "domain/emission_point_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// The row of a point as the domain record (also used to load an issuer's points).
domain::EmissionPoint MapDBEmissionPointToDomain(const db::EmissionPoint& row);

// The numbering series of the issuer.
class EmissionPointRepositoryImpl final : public domain::EmissionPointRepository {
 public:
  EmissionPointRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Status Create(const base::Context& ctx, domain::EmissionPoint& point) override;
  base::Result<std::vector<domain::EmissionPoint>> GetAllByIssuer(const base::Context& ctx,
                                                                  std::int64_t issuer_id) override;
  base::Result<std::optional<domain::EmissionPoint>> GetByPoint(const base::Context& ctx, std::int64_t issuer_id,
                                                                const std::string& establishment_code,
                                                                const std::string& emission_point_code,
                                                                const std::string& receipt_type) override;
  base::Status IncrementSequence(const base::Context& ctx, std::int64_t id) override;
  base::Result<std::int64_t> Update(const base::Context& ctx, const domain::EmissionPoint& point,
                                    const domain::EmissionPoint& before) override;

 private:
  // Whether the point exists (1) or not (0), for a correction that had nothing to write.
  base::Result<std::int64_t> CountPoint(const base::Context& ctx, std::int64_t id);

  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
