#pragma once

// Emission beside the void of a sale: the transaction service that voids, over the same
// database, the administrator who voids and one customer with e-mail. A second desktop can
// be started on the same database, as a shop's second computer: its own pool, its own services
// and so its own in-process guards.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "application/service/sri_emission_fixture.h"
#include "application/service/transaction_service_impl.h"
#include "infrastructure/storage/local_storage_service.h"

namespace sorlen::application::service::testing {

class SaleVoidTest : public SriEmissionTest {
 protected:
  // The services of one desktop.
  struct Desktop {
    std::shared_ptr<SriService> sri;
    std::shared_ptr<TransactionServiceImpl> transactions;
  };

  void SetUp() override {
    SriEmissionTest::SetUp();
    transactions_ = NewTransactions(root_);
    admin_.ID = Id("INSERT INTO users (username, password_hash, role) VALUES ('dueno', 'x', 'Admin') RETURNING id");
    admin_.Username = "dueno";
    admin_.Role = "Admin";
    customer_ = NewCustomer("1712345678");
  }
  void TearDown() override {
    for (const Desktop& desktop : desktops_) desktop.sri->Close();
    SriEmissionTest::TearDown();
  }

  std::shared_ptr<TransactionServiceImpl> NewTransactions(std::shared_ptr<domain::UnitOfWork> uow) {
    auto storage = infrastructure::storage::NewLocalStorageServiceIn(temp_.Path() / "Sorlen", "adjuntos");
    EXPECT_TRUE(storage.has_value()) << storage.error().Message();
    return NewTransactionService(std::move(uow), storage.value_or(nullptr), logs_.Info(), logs_.Error());
  }

  // Another computer on the same database and the same loopback authority.
  Desktop OtherDesktop() {
    auto uow = std::shared_ptr<domain::UnitOfWork>(
        infrastructure::persistence::NewUnitOfWork(sorlen::testing::OpenPool(db_.Config())));
    Desktop desktop{NewSriService(uow, LoopbackClient(), mail_, logs_.Info(), logs_.Error(), {.TempDir = temp_.Path()}),
                    NewTransactions(uow)};
    desktop.sri->SetDurations(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
    desktops_.push_back(desktop);
    return desktop;
  }

  std::shared_ptr<TransactionServiceImpl> transactions_;
  domain::User admin_;
  std::int64_t customer_ = 0;

 private:
  std::vector<Desktop> desktops_;
};

}  // namespace sorlen::application::service::testing
