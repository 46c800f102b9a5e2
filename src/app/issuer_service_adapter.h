/*
 * Connects the UI's issuer interface to the application layer's issuer service, covering the
 * issuer's settings, its emission points and the signature password. Calls are forwarded one to
 * one, and errors pass through as they are.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/issuer_service_interface.h"
#include "ui/services.h"

namespace sorlen::app {

class IssuerServiceAdapter final : public ui::IssuerService {
 public:
  explicit IssuerServiceAdapter(std::shared_ptr<application::service::IssuerServiceInterface> service)
      : service_(std::move(service)) {}

  // The result has two layers: an error means the call failed, while a success may still hold an
  // empty optional, so callers must test both.
  base::Result<std::optional<domain::Issuer>> GetActive(const base::Context& ctx,
                                                        const domain::IssuerOptions& options) override {
    return service_->GetActive(ctx, options);
  }
  base::Result<std::vector<domain::EmissionPoint>> GetEmissionPoints(const base::Context& ctx) override {
    return service_->GetEmissionPoints(ctx);
  }
  base::Result<std::optional<domain::Issuer>> GetIssuerConfig(const base::Context& ctx) override {
    return service_->GetIssuerConfig(ctx);
  }
  // Takes no context, unlike the other calls here, so a caller cannot pass a cancellation or
  // deadline through it.
  base::Result<std::string> GetSignaturePassword(const std::string& ruc) override {
    return service_->GetSignaturePassword(ruc);
  }
  base::Status SaveIssuerConfig(const base::Context& ctx, domain::Issuer& issuer,
                                const std::string& certificate_password) override {
    return service_->SaveIssuerConfig(ctx, issuer, certificate_password);
  }
  // Both points have the same type: the new state goes first and the earlier one second, and a
  // swap would compile.
  base::Status UpdateEmissionPoint(const base::Context& ctx, const domain::EmissionPoint& point,
                                   const domain::EmissionPoint& before) override {
    return service_->UpdateEmissionPoint(ctx, point, before);
  }

 private:
  std::shared_ptr<application::service::IssuerServiceInterface> service_;
};

}  // namespace sorlen::app
