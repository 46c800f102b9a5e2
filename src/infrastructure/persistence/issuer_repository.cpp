#include "infrastructure/persistence/issuer_repository.h"

namespace sorlen::infrastructure::persistence {

namespace {

std::unexpected<base::Error> NotImplemented() { return base::Fail("not implemented"); }

}  // namespace

base::Status IssuerRepositoryImpl::Create(const base::Context&, domain::Issuer&) { return NotImplemented(); }

base::Result<std::optional<domain::Issuer>> IssuerRepositoryImpl::GetActive(const base::Context&, const domain::IssuerOptions&) { return NotImplemented(); }

base::Status IssuerRepositoryImpl::Update(const base::Context&, const domain::Issuer&) { return NotImplemented(); }

}  // namespace sorlen::infrastructure::persistence
