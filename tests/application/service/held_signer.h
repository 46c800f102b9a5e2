#pragma once

// A signer that holds the first signature until the test releases it, so a test can act
// while an emission is between drawing its number and storing its receipt.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "domain/document_signer.h"

namespace sorlen::application::service::testing {

class HeldSigner final : public domain::DocumentSigner {
 public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;

    // Until the first signature waits here; false when none came.
    [[nodiscard]] bool WaitEntered() {
      std::unique_lock lock(mutex);
      return changed.wait_for(lock, std::chrono::seconds(30), [&] { return entered; });
    }
    void Release() {
      {
        std::lock_guard lock(mutex);
        released = true;
      }
      changed.notify_all();
    }
  };
  HeldSigner(std::unique_ptr<domain::DocumentSigner> real, std::shared_ptr<Gate> gate)
      : real_(std::move(real)), gate_(std::move(gate)) {}
  base::Result<std::string> Sign(const std::string& document, domain::HashAlgorithm algorithm) override {
    Wait();
    return real_->Sign(document, algorithm);
  }
  base::Result<std::string> SignCreditNote(const std::string& document, domain::HashAlgorithm algorithm) override {
    Wait();
    return real_->SignCreditNote(document, algorithm);
  }

 private:
  void Wait() {
    std::unique_lock lock(gate_->mutex);
    if (gate_->entered) return;  // only the first signature is held
    gate_->entered = true;
    gate_->changed.notify_all();
    gate_->changed.wait(lock, [this] { return gate_->released; });
  }
  std::unique_ptr<domain::DocumentSigner> real_;
  std::shared_ptr<Gate> gate_;
};

}  // namespace sorlen::application::service::testing
