#pragma once

// A signer that signs as the real one does, but only once the test's gate lets it through: an
// emission held there has passed its checks and holds its movement's row lock.

#include <memory>
#include <string>
#include <utility>

#include "application/service/sri_service.h"
#include "domain/document_signer.h"
#include "sri/document_signer.h"
#include "support/load_gate.h"

namespace sorlen::application::service::testing {

class GatedSigner final : public domain::DocumentSigner {
 public:
  GatedSigner(std::unique_ptr<domain::DocumentSigner> real, sorlen::testing::LoadGate& gate)
      : real_(std::move(real)), gate_(gate) {}
  base::Status CheckCertificate() override { return real_->CheckCertificate(); }
  base::Result<std::string> Sign(const std::string& document, domain::HashAlgorithm algorithm) override {
    if (!gate_.Pass()) return base::Fail("gate never opened");
    return real_->Sign(document, algorithm);
  }
  base::Result<std::string> SignCreditNote(const std::string& document, domain::HashAlgorithm algorithm) override {
    if (!gate_.Pass()) return base::Fail("gate never opened");
    return real_->SignCreditNote(document, algorithm);
  }

 private:
  std::unique_ptr<domain::DocumentSigner> real_;
  sorlen::testing::LoadGate& gate_;
};

// Makes every signature of `service` wait at `gate` while it is held.
inline void SignThrough(SriService& service, sorlen::testing::LoadGate& gate) {
  service.SetSignerFactory([&gate](const std::string& path, const std::string& password) {
    return std::make_unique<GatedSigner>(sri::NewDocumentSigner(path, password), gate);
  });
}

}  // namespace sorlen::application::service::testing
