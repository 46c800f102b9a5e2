#pragma once

// Emission beside the void of a sale: the transaction service that voids, over the same
// database, the administrator who voids and one customer with e-mail.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "application/service/sri_emission_fixture.h"
#include "application/service/transaction_service_impl.h"
#include "infrastructure/storage/local_storage_service.h"

namespace sorlen::application::service::testing {

class SaleVoidTest : public SriEmissionTest {
 protected:
  void SetUp() override {
    SriEmissionTest::SetUp();
    auto storage = infrastructure::storage::NewLocalStorageServiceIn(temp_.Path() / "Sorlen", "adjuntos");
    ASSERT_TRUE(storage.has_value()) << storage.error().Message();
    transactions_ = NewTransactionService(root_, *storage, logs_.Info(), logs_.Error());
    admin_.ID = Id("INSERT INTO users (username, password_hash, role) VALUES ('dueno', 'x', 'Admin') RETURNING id");
    admin_.Username = "dueno";
    admin_.Role = "Admin";
    customer_ = NewCustomer("1712345678");
  }

  std::unique_ptr<TransactionServiceImpl> transactions_;
  domain::User admin_;
  std::int64_t customer_ = 0;
};

}  // namespace sorlen::application::service::testing
