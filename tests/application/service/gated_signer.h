#pragma once

// A signer that signs as the real one does, but first lets the test see the signature come: a
// gate holds it there (an emission held at the gate has passed its checks and holds its
// movement's row lock), a count tells whether a desktop signed at all.

#include <atomic>
#include <functional>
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
  // `before` runs before each signature; false stops it.
  GatedSigner(std::unique_ptr<domain::DocumentSigner> real, std::function<bool()> before)
      : real_(std::move(real)), before_(std::move(before)) {}
  base::Status CheckCertificate() override { return real_->CheckCertificate(); }
  base::Result<std::string> Sign(const std::string& document, domain::HashAlgorithm algorithm) override {
    if (!before_()) return base::Fail("gate never opened");
    return real_->Sign(document, algorithm);
  }
  base::Result<std::string> SignCreditNote(const std::string& document, domain::HashAlgorithm algorithm) override {
    if (!before_()) return base::Fail("gate never opened");
    return real_->SignCreditNote(document, algorithm);
  }

 private:
  std::unique_ptr<domain::DocumentSigner> real_;
  std::function<bool()> before_;
};

// Every signature of `service` passes `before` first.
inline void SignAfter(SriService& service, std::function<bool()> before) {
  service.SetSignerFactory([before = std::move(before)](const std::string& path, const std::string& password) {
    return std::make_unique<GatedSigner>(sri::NewDocumentSigner(path, password), before);
  });
}

// Makes every signature of `service` wait at `gate` while it is held.
inline void SignThrough(SriService& service, sorlen::testing::LoadGate& gate) {
  SignAfter(service, [&gate] { return gate.Pass(); });
}

// Counts in `signatures` every signature `service` makes.
inline void CountSignatures(SriService& service, std::atomic<int>& signatures) {
  SignAfter(service, [&signatures] {
    ++signatures;
    return true;
  });
}

}  // namespace sorlen::application::service::testing
