#pragma once

// A signer that holds the first signature at a gate until the test releases it, so a test can
// act while an emission is signing.

#include <atomic>
#include <memory>
#include <string>

#include "domain/document_signer.h"
#include "support/load_gate.h"

namespace sorlen::application::service::testing {

class HeldSigner final : public domain::DocumentSigner {
 public:
  struct Gate {
    sorlen::testing::LoadGate gate;
    std::atomic<bool> entered{false};
  };
  HeldSigner(std::unique_ptr<domain::DocumentSigner> real, std::shared_ptr<Gate> gate)
      : real_(std::move(real)), gate_(std::move(gate)) {}
  base::Result<std::string> Sign(const std::string& document, domain::HashAlgorithm algorithm) override {
    if (!Wait()) return base::Fail("held signature never released");
    return real_->Sign(document, algorithm);
  }
  base::Result<std::string> SignCreditNote(const std::string& document, domain::HashAlgorithm algorithm) override {
    if (!Wait()) return base::Fail("held signature never released");
    return real_->SignCreditNote(document, algorithm);
  }

 private:
  [[nodiscard]] bool Wait() {
    if (gate_->entered.exchange(true)) return true;  // only the first signature is held
    return gate_->gate.Pass();
  }
  std::unique_ptr<domain::DocumentSigner> real_;
  std::shared_ptr<Gate> gate_;
};

}  // namespace sorlen::application::service::testing
