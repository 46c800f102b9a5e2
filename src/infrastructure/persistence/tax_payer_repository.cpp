#include "infrastructure/persistence/tax_payer_repository.h"

namespace sorlen::infrastructure::persistence {

namespace {

std::unexpected<base::Error> NotImplemented() { return base::Fail("not implemented"); }

}  // namespace

base::Status TaxPayerRepositoryImpl::AddAddress(const base::Context&, domain::TaxPayerAddress&) { return NotImplemented(); }

base::Status TaxPayerRepositoryImpl::Create(const base::Context&, domain::TaxPayer&) { return NotImplemented(); }

base::Status TaxPayerRepositoryImpl::DeleteAddress(const base::Context&, std::int64_t) { return NotImplemented(); }

base::Result<std::vector<domain::TaxPayer>> TaxPayerRepositoryImpl::GetAll(const base::Context&) { return NotImplemented(); }

base::Result<domain::TaxPayer> TaxPayerRepositoryImpl::GetByID(const base::Context&, std::int64_t, const domain::TaxPayerOptions&) { return NotImplemented(); }

base::Result<domain::TaxPayer> TaxPayerRepositoryImpl::GetByIdentification(const base::Context&, const std::string&, const domain::TaxPayerOptions&) { return NotImplemented(); }

base::Result<domain::PaginatedResult<domain::TaxPayer>> TaxPayerRepositoryImpl::GetPaginated(const base::Context&, std::int64_t, std::int64_t, const std::string&) { return NotImplemented(); }

base::Result<std::vector<domain::TaxPayerSummary>> TaxPayerRepositoryImpl::SearchSummary(const base::Context&, const std::string&) { return NotImplemented(); }

base::Status TaxPayerRepositoryImpl::SetDefaultAddress(const base::Context&, std::int64_t, std::int64_t) { return NotImplemented(); }

base::Status TaxPayerRepositoryImpl::Update(const base::Context&, const domain::TaxPayer&) { return NotImplemented(); }

base::Status TaxPayerRepositoryImpl::UpdateAddress(const base::Context&, const domain::TaxPayerAddress&) { return NotImplemented(); }

}  // namespace sorlen::infrastructure::persistence
