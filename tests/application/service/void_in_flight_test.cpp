// Voiding a sale whose invoice may still reach the tax authority, over a real database and the
// loopback authority.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/service/sri_emission_fixture.h"
#include "application/service/transaction_service_impl.h"
#include "infrastructure/storage/local_storage_service.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

class VoidInFlightTest : public SriEmissionTest {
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

  std::string Voided(std::int64_t sale) {
    return Scalar("SELECT is_voided::text || ' ' || (SELECT count(*) FROM transactions) FROM transactions WHERE id = " +
                  std::to_string(sale));
  }

  std::unique_ptr<TransactionServiceImpl> transactions_;
  domain::User admin_;
  std::int64_t customer_ = 0;
};

std::string Refusal(const std::string& status) {
  return "no se puede anular: su factura electrónica está en estado \"" + status +
         "\" y aún puede ser autorizada por el SRI. Sincronícela primero desde su comprobante; si el SRI la "
         "autoriza, anúlela con Nota de Crédito";
}

// The invoice of a sale emitted while the authority cannot be reached is kept for the
// synchronisation: its void is refused and nothing changes, so no invoice of a cancelled sale
// is sent later.
TEST_F(VoidInFlightTest, AnInvoiceLeftForTheSynchronisationRefusesTheVoid) {
  const std::int64_t sale = NewSale(customer_);
  service_->SetClient(std::make_shared<sri::SoapClient>(
      std::chrono::seconds(5), sri::SoapClientOptions{"http://127.0.0.1:1", "http://127.0.0.1:1", ""}));
  ASSERT_FALSE(service_->EmitirFactura(ctx_, sale, Password()));
  ASSERT_EQ(Receipt(sale).SRIStatus, "ERROR_RED");
  const std::string before = Voided(sale);

  const auto voided = transactions_->VoidTransaction(ctx_, sale, admin_);

  ASSERT_FALSE(voided);
  EXPECT_EQ(voided.error().Message(), Refusal("ERROR_RED"));
  EXPECT_TRUE(voided.error().Is(base::ErrorKind::InvalidInput));
  EXPECT_EQ(Voided(sale), before);
  EXPECT_EQ(before.substr(0, 5), "false");
  auto queue = service_->GetPendingQueue(ctx_);
  ASSERT_TRUE(queue);
  ASSERT_EQ(queue->size(), 1u);
  EXPECT_EQ(queue->front().TransactionID, sale);
}

TEST_F(VoidInFlightTest, OnlyAReceiptTheAuthorityHasDecidedOnLetsTheSaleBeVoided) {
  struct Case {
    const char* status;
    bool refused;
  };
  const Case kCases[] = {
      {"PENDIENTE", true},  {"ERROR_RED", true},  {"RECIBIDA", true},       {"EN PROCESO", true},
      {"DEVUELTA", false},  {"RECHAZADO", false}, {"NO AUTORIZADO", false}, {"AUTORIZADO", false},
  };
  for (const Case& c : kCases) {
    const std::int64_t sale = NewSale(customer_);
    sri_.QueueReception({Received()});
    ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password())) << c.status;
    SetReceipt(sale, c.status, "1 minute");
    const std::string before = Voided(sale);

    const auto voided = transactions_->VoidTransaction(ctx_, sale, admin_);

    if (c.refused) {
      ASSERT_FALSE(voided) << c.status;
      EXPECT_EQ(voided.error().Message(), Refusal(c.status));
      EXPECT_EQ(Voided(sale), before) << c.status;
    } else {
      ASSERT_TRUE(voided) << c.status << ": " << voided.error().Message();
      EXPECT_EQ(Voided(sale).substr(0, 4), "true") << c.status;
    }
    EXPECT_EQ(Receipt(sale).SRIStatus, c.status);
  }
  // A sale without a receipt voids as before.
  const std::int64_t plain = NewSale(customer_);
  EXPECT_TRUE(transactions_->VoidTransaction(ctx_, plain, admin_));
}

}  // namespace
}  // namespace sorlen::application::service::testing
