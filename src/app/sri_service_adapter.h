/*
 * Exposes the application layer's receipt service to the UI: issuing invoices and credit notes,
 * their synchronisation, the printable file and the e-mail. Methods delegate directly, so how long
 * a call blocks depends on the service behind it.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/sri_service.h"
#include "ui/services.h"

namespace sorlen::app {

class SriServiceAdapter final : public ui::SriService {
 public:
  explicit SriServiceAdapter(std::shared_ptr<application::service::SriService> service)
      : service_(std::move(service)) {}

  base::Result<bool> CanRevertVoid(const base::Context& ctx, std::int64_t void_tx_id) override {
    return service_->CanRevertVoid(ctx, void_tx_id);
  }
  base::Status EmitirFactura(const base::Context& ctx, std::int64_t transaction_id,
                             const std::string& signature_password) override {
    return service_->EmitirFactura(ctx, transaction_id, signature_password);
  }
  // Two pairs of arguments share a type and could be swapped unnoticed: the voiding transaction's
  // id goes before the original's, and the reason before the signature password.
  base::Result<std::string> EmitirNotaCredito(const base::Context& ctx, std::int64_t void_tx_id,
                                              std::int64_t original_tx_id, const std::string& motivo,
                                              const std::string& signature_password) override {
    return service_->EmitirNotaCredito(ctx, void_tx_id, original_tx_id, motivo, signature_password);
  }
  base::Result<std::filesystem::path> GenerateRide(const base::Context& ctx, std::int64_t transaction_id) override {
    return service_->GenerateRide(ctx, transaction_id);
  }
  base::Result<std::vector<domain::ReceiptSummary>> GetPendingQueue(const base::Context& ctx) override {
    return service_->GetPendingQueue(ctx);
  }
  base::Result<domain::ReceiptSyncSummary> ProcessBackgroundSync(const base::Context& ctx) override {
    return service_->ProcessBackgroundSync(ctx);
  }
  base::Status ResendEmail(const base::Context& ctx, std::int64_t transaction_id) override {
    return service_->ResendEmail(ctx, transaction_id);
  }
  // The receipt is a mutable reference, so the service can update the caller's object, and the
  // wait flag is handed on as given.
  base::Result<std::string> SyncReceipt(const base::Context& ctx, domain::ElectronicReceipt& receipt,
                                        bool wait) override {
    return service_->SyncReceipt(ctx, receipt, wait);
  }

 private:
  // Shared with Backend, whose Shutdown closes the service; dropping this adapter releases a
  // reference and does not call Close.
  std::shared_ptr<application::service::SriService> service_;
};

}  // namespace sorlen::app
