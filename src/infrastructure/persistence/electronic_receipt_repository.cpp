#include "infrastructure/persistence/electronic_receipt_repository.h"

namespace sorlen::infrastructure::persistence {

namespace {

std::unexpected<base::Error> NotImplemented() { return base::Fail("not implemented"); }

}  // namespace

base::Status ElectronicReceiptRepositoryImpl::Create(const base::Context&, domain::ElectronicReceipt&) { return NotImplemented(); }

base::Result<std::vector<domain::ReceiptSummary>> ElectronicReceiptRepositoryImpl::FindPendingReceipts(const base::Context&) { return NotImplemented(); }

base::Result<domain::ElectronicReceipt> ElectronicReceiptRepositoryImpl::GetByAccessKey(const base::Context&, const std::string&, const domain::ElectronicReceiptOptions&) { return NotImplemented(); }

base::Status ElectronicReceiptRepositoryImpl::Update(const base::Context&, const domain::ElectronicReceipt&) { return NotImplemented(); }

base::Status ElectronicReceiptRepositoryImpl::UpdateEmailSent(const base::Context&, const std::string&, bool) { return NotImplemented(); }

base::Status ElectronicReceiptRepositoryImpl::UpdateStatus(const base::Context&, const std::string&, const std::string&, const std::string&, const std::optional<base::Timestamp>&) { return NotImplemented(); }

base::Status ElectronicReceiptRepositoryImpl::UpdateTaxPayerID(const base::Context&, const std::string&, std::int64_t) { return NotImplemented(); }

base::Status ElectronicReceiptRepositoryImpl::UpdateXML(const base::Context&, const std::string&, const std::string&) { return NotImplemented(); }

}  // namespace sorlen::infrastructure::persistence
