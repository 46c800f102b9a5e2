/*
 * Lets the user interface reach the taxpayer service through its own abstract class,
 * ui::TaxPayerService. Each override hands its arguments on in the same order and returns the
 * service's status or result as it is, so validation and error texts are not added at this level.
 * The only state is the shared pointer to the service.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/tax_payer_service_interface.h"
#include "ui/services.h"

namespace sorlen::app {

class TaxPayerServiceAdapter final : public ui::TaxPayerService {
 public:
  // The pointer must not be null, since the methods dereference it without a test.
  explicit TaxPayerServiceAdapter(std::shared_ptr<application::service::TaxPayerServiceInterface> service)
      : service_(std::move(service)) {}

  // The address is passed by mutable reference without a copy here, so a change the service makes
  // to it shows in the caller's object; Create does the same with the taxpayer.
  base::Status AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) override {
    return service_->AddAddress(ctx, address);
  }
  base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) override {
    return service_->Create(ctx, tax_payer);
  }
  base::Status DeleteAddress(const base::Context& ctx, std::int64_t address_id) override {
    return service_->DeleteAddress(ctx, address_id);
  }
  base::Result<domain::TaxPayer> GetByID(const base::Context& ctx, std::int64_t id,
                                         const domain::TaxPayerOptions& options) override {
    return service_->GetByID(ctx, id, options);
  }
  base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx, const std::string& identification,
                                                     const domain::TaxPayerOptions& options) override {
    return service_->GetByIdentification(ctx, identification, options);
  }
  base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx, std::int64_t page,
                                                                       std::int64_t page_size,
                                                                       const std::string& search) override {
    return service_->GetPaginated(ctx, page, page_size, search);
  }
  base::Result<std::vector<domain::TaxPayerSummary>> Search(const base::Context& ctx,
                                                            const std::string& query) override {
    return service_->Search(ctx, query);
  }
  // Both ids have the same type, so swapping them would still compile: the taxpayer comes first,
  // then the address.
  base::Status SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                 std::int64_t address_id) override {
    return service_->SetDefaultAddress(ctx, tax_payer_id, address_id);
  }
  base::Status UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) override {
    return service_->UpdateAddress(ctx, address);
  }
  base::Status Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) override {
    return service_->Update(ctx, tax_payer);
  }

 private:
  // Shared ownership keeps the service alive for at least as long as this adapter holds it.
  std::shared_ptr<application::service::TaxPayerServiceInterface> service_;
};

}  // namespace sorlen::app
