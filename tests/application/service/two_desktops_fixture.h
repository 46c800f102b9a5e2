#pragma once

// Two desktops on one database, as a shop with two computers runs the program: the fixture's own
// services are the first desktop; `second_` is another one with its own pool, its own unit of
// work and its own SriService and TransactionService, so none of the first one's in-process
// guards stand between them. Both ask the same loopback authority.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "application/service/sale_void_fixture.h"
#include "domain/document_signer.h"
#include "sri/document_signer.h"
#include "support/load_gate.h"

namespace sorlen::application::service::testing {

// Signs as the real signer does, but only once the gate lets it through: an emission held here
// has drawn its number and holds its movement's row lock.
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

// Makes every signature of `service` wait at `gate`.
inline void SignThrough(SriService& service, sorlen::testing::LoadGate& gate) {
  service.SetSignerFactory([&gate](const std::string& path, const std::string& password) {
    return std::make_unique<GatedSigner>(sri::NewDocumentSigner(path, password), gate);
  });
}

class TwoDesktopsTest : public SaleVoidTest {
 protected:
  struct Desktop {
    std::shared_ptr<domain::UnitOfWork> uow;
    std::shared_ptr<SriService> sri;
    std::unique_ptr<TransactionServiceImpl> transactions;
  };

  void SetUp() override {
    SaleVoidTest::SetUp();
    auto storage = infrastructure::storage::NewLocalStorageServiceIn(temp_.Path() / "Segunda", "adjuntos");
    ASSERT_TRUE(storage.has_value()) << storage.error().Message();
    second_.uow = infrastructure::persistence::NewUnitOfWork(sorlen::testing::OpenPool(db_.Config()));
    second_.sri =
        NewSriService(second_.uow, LoopbackClient(), mail_, logs_.Info(), logs_.Error(), {.TempDir = temp_.Path()});
    second_.sri->SetDurations(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
    second_.transactions = NewTransactionService(second_.uow, *storage, logs_.Info(), logs_.Error());
  }
  // Two calls racing at the step that matters: `held` runs on its own task until it waits at the
  // gate (so the first desktop must sign through it, SignThrough), then `other` until it waits
  // for a lock the held one keeps; then the gate opens and both end.
  struct Race {
    base::Status held;
    base::Status other;
    bool other_waited = false;  // `other` waited for the held call's lock
  };
  Race WhileHeld(const std::function<base::Status()>& held, const std::function<base::Status()>& other) {
    Race race;
    gate_.Hold();
    std::thread first([&] { race.held = held(); });
    const bool at_gate = gate_.AwaitWaiting();
    std::thread second([&] { race.other = other(); });
    race.other_waited = at_gate && WaitForLockWaiters();
    gate_.Release();
    first.join();
    second.join();
    return race;
  }

  void TearDown() override {
    gate_.Release();
    second_.sri->Close();
    SaleVoidTest::TearDown();
  }

  Desktop second_;
  sorlen::testing::LoadGate gate_;
};

}  // namespace sorlen::application::service::testing
