#include "infrastructure/persistence/emission_point_repository.h"

namespace sorlen::infrastructure::persistence {

namespace {

std::unexpected<base::Error> NotImplemented() { return base::Fail("not implemented"); }

}  // namespace

base::Status EmissionPointRepositoryImpl::Create(const base::Context&, domain::EmissionPoint&) { return NotImplemented(); }

base::Result<std::vector<domain::EmissionPoint>> EmissionPointRepositoryImpl::GetAllByIssuer(const base::Context&, std::int64_t) { return NotImplemented(); }

base::Result<std::optional<domain::EmissionPoint>> EmissionPointRepositoryImpl::GetByPoint(const base::Context&, std::int64_t, const std::string&, const std::string&, const std::string&) { return NotImplemented(); }

base::Status EmissionPointRepositoryImpl::IncrementSequence(const base::Context&, std::int64_t) { return NotImplemented(); }

base::Status EmissionPointRepositoryImpl::Update(const base::Context&, const domain::EmissionPoint&) { return NotImplemented(); }

}  // namespace sorlen::infrastructure::persistence
