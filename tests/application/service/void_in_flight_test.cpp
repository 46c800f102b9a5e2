// Voiding a sale by the path its stored invoice allows: locally, with its credit note, or not
// while the invoice may still reach the tax authority; over a real database and the loopback
// authority.
#include <gtest/gtest.h>

#include <pqxx/pqxx>
#include <string>
#include <thread>

#include "application/service/sale_void_fixture.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

class VoidInFlightTest : public SaleVoidTest {
 protected:
  std::string Voided(std::int64_t sale) {
    return Scalar("SELECT is_voided::text || ' ' || (SELECT count(*) FROM transactions) FROM transactions WHERE id = " +
                  std::to_string(sale));
  }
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
  Unreachable();
  ASSERT_FALSE(service_->EmitirFactura(ctx_, sale, Password()));
  ASSERT_EQ(Receipt(sale).SRIStatus, "ERROR_RED");
  const std::string before = Voided(sale);

  for (const VoidPath path : {VoidPath::kLocal, VoidPath::kWithCreditNote}) {
    const auto voided = transactions_->VoidTransaction(ctx_, sale, path, admin_);

    ASSERT_FALSE(voided);
    EXPECT_EQ(voided.error().Message(), Refusal("ERROR_RED"));
    EXPECT_TRUE(voided.error().Is(base::ErrorKind::InvalidInput));
    EXPECT_EQ(Voided(sale), before);
  }
  EXPECT_EQ(before.substr(0, 5), "false");
  auto queue = service_->GetPendingQueue(ctx_);
  ASSERT_TRUE(queue);
  ASSERT_EQ(queue->size(), 1u);
  EXPECT_EQ(queue->front().TransactionID, sale);
}

// Each stored receipt allows one path: the credit note only for an authorized invoice, the
// local void only without a receipt or with one the authority refused, neither while the
// invoice may still be authorized. A refused void changes nothing.
TEST_F(VoidInFlightTest, EachReceiptStatusAllowsOnlyItsOwnPath) {
  struct Case {
    const char* status;  // the latest receipt's; null: no receipt
    VoidPath path;
    bool allowed;
  };
  const Case kCases[] = {
      {nullptr, VoidPath::kLocal, true},           {nullptr, VoidPath::kWithCreditNote, false},
      {"PENDIENTE", VoidPath::kLocal, false},      {"PENDIENTE", VoidPath::kWithCreditNote, false},
      {"ERROR_RED", VoidPath::kLocal, false},      {"ERROR_RED", VoidPath::kWithCreditNote, false},
      {"RECIBIDA", VoidPath::kLocal, false},       {"RECIBIDA", VoidPath::kWithCreditNote, false},
      {"EN PROCESO", VoidPath::kLocal, false},     {"EN PROCESO", VoidPath::kWithCreditNote, false},
      {"DEVUELTA", VoidPath::kLocal, true},        {"DEVUELTA", VoidPath::kWithCreditNote, false},
      {"RECHAZADO", VoidPath::kLocal, true},       {"RECHAZADO", VoidPath::kWithCreditNote, false},
      {"NO AUTORIZADO", VoidPath::kLocal, true},   {"NO AUTORIZADO", VoidPath::kWithCreditNote, false},
      {"AUTORIZADO", VoidPath::kLocal, false},     {"AUTORIZADO", VoidPath::kWithCreditNote, true},
  };
  for (const Case& c : kCases) {
    const std::string status = c.status != nullptr ? c.status : "";
    const std::string name =
        (c.status != nullptr ? status : "sin comprobante") + (c.path == VoidPath::kLocal ? " / local" : " / NC");
    const std::int64_t sale = NewSale(customer_);
    if (c.status != nullptr) {
      sri_.QueueReception({Received()});
      ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password())) << name;
      SetReceipt(sale, status, "1 minute");
    }
    const std::string before = Voided(sale);

    const auto voided = transactions_->VoidTransaction(ctx_, sale, c.path, admin_);

    if (c.allowed) {
      ASSERT_TRUE(voided) << name << ": " << voided.error().Message();
      EXPECT_EQ(Voided(sale).substr(0, 4), "true") << name;
      EXPECT_EQ(Scalar("SELECT voids_transaction_id FROM transactions WHERE id = " + std::to_string(*voided)),
                std::to_string(sale))
          << name;
    } else {
      ASSERT_FALSE(voided) << name;
      const std::string& message = voided.error().Message();
      EXPECT_TRUE(voided.error().Is(base::ErrorKind::InvalidInput)) << name;
      EXPECT_TRUE(voided.error().HasCode(kVoidPathRefused)) << name;
      if (domain::IsInFlight(status)) {
        EXPECT_EQ(message, Refusal(status)) << name;
      } else if (c.path == VoidPath::kLocal) {
        for (const char* word : {"no se puede anular internamente", "AUTORIZADA", "Nota de Crédito"}) {
          EXPECT_NE(message.find(word), std::string::npos) << name << ": " << message;
        }
      } else {
        const std::string state =
            c.status != nullptr ? "en estado \"" + status + "\"" : std::string("no tiene factura electrónica");
        for (const std::string& word : {std::string("no se puede anular con Nota de Crédito"),
                                        std::string("no tiene una factura autorizada"), state,
                                        std::string("anúlela internamente")}) {
          EXPECT_NE(message.find(word), std::string::npos) << name << ": " << message;
        }
      }
      EXPECT_EQ(Voided(sale), before) << name;
    }
    if (c.status != nullptr) {
      EXPECT_EQ(Receipt(sale).SRIStatus, status) << name;
    }
  }
}

// The path is decided from the receipt as it stands when the void is stored: an invoice that
// another session authorizes while the void waits for the sale's row refuses the local void
// and lets the credit-note one through.
TEST_F(VoidInFlightTest, TheReceiptIsReadOnceTheVoidHoldsTheSale) {
  struct Case {
    VoidPath path;
    bool allowed;
  };
  for (const Case c : {Case{VoidPath::kLocal, false}, Case{VoidPath::kWithCreditNote, true}}) {
    const char* name = c.path == VoidPath::kLocal ? "local" : "NC";
    const std::int64_t sale = NewSale(customer_);
    sri_.QueueReception({Received()});
    ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password())) << name;
    SetReceipt(sale, "DEVUELTA", "1 minute");
    const std::string before = Voided(sale);

    auto other = db_.Connect();
    pqxx::work authorizing(*other);
    authorizing.exec("SELECT id FROM transactions WHERE id = " + std::to_string(sale) + " FOR UPDATE");
    authorizing.exec("UPDATE electronic_receipts SET sri_status = 'AUTORIZADO' WHERE transaction_id = " +
                     std::to_string(sale));
    base::Result<std::int64_t> voided = 0;
    std::thread voiding([&] { voided = transactions_->VoidTransaction(ctx_, sale, c.path, admin_); });
    const bool waited = WaitForLockWaiters();
    authorizing.commit();
    voiding.join();

    EXPECT_TRUE(waited) << name << ": the void never waited for the sale's row";
    if (c.allowed) {
      ASSERT_TRUE(voided) << name << ": " << voided.error().Message();
      EXPECT_EQ(Voided(sale).substr(0, 4), "true") << name;
    } else {
      ASSERT_FALSE(voided) << name;
      EXPECT_EQ(voided.error().Message(), kLocalVoidOfAuthorizedInvoice) << name;
      EXPECT_TRUE(voided.error().HasCode(kVoidPathRefused)) << name;
      EXPECT_EQ(Voided(sale), before) << name;
    }
  }
}

// A sale that another session voided, with its credit note, while this void waited for the
// sale's row is refused as voided whichever path was asked: the authorized invoice it still
// carries would otherwise read as a reason to emit a credit note.
TEST_F(VoidInFlightTest, ASaleVoidedWhileTheVoidWaitedIsRefusedAsVoided) {
  for (const VoidPath path : {VoidPath::kLocal, VoidPath::kWithCreditNote}) {
    const char* name = path == VoidPath::kLocal ? "local" : "NC";
    const std::int64_t sale = AuthorizedSale(customer_);

    auto other = db_.Connect();
    pqxx::work voiding_first(*other);
    voiding_first.exec("UPDATE transactions SET is_voided = TRUE WHERE id = " + std::to_string(sale));
    base::Result<std::int64_t> voided = 0;
    std::thread voiding([&] { voided = transactions_->VoidTransaction(ctx_, sale, path, admin_); });
    const bool waited = WaitForLockWaiters();
    voiding_first.commit();
    voiding.join();

    EXPECT_TRUE(waited) << name << ": the void never waited for the sale's row";
    ASSERT_FALSE(voided) << name;
    EXPECT_EQ(voided.error().Message(), kAlreadyVoided) << name;
    EXPECT_FALSE(voided.error().HasCode(kVoidPathRefused)) << name;
    EXPECT_EQ(Scalar("SELECT count(*) FROM transactions WHERE voids_transaction_id = " + std::to_string(sale)), "0")
        << name;
  }
}

// A voiding movement is refused as one, whatever its credit note's state and the path asked:
// its receipt is no invoice of a sale.
TEST_F(VoidInFlightTest, AVoidingMovementIsRefusedAsOneWhateverItsCreditNote) {
  struct Case {
    const char* credit_note;  // its status; null: none stored
    VoidPath path;
  };
  const Case kCases[] = {
      {"AUTORIZADO", VoidPath::kLocal},
      {"AUTORIZADO", VoidPath::kWithCreditNote},
      {"ERROR_RED", VoidPath::kWithCreditNote},
      {nullptr, VoidPath::kWithCreditNote},
  };
  int n = 0;
  for (const Case& c : kCases) {
    const std::string name = std::string(c.credit_note != nullptr ? c.credit_note : "sin Nota de Crédito") +
                             (c.path == VoidPath::kLocal ? " / local" : " / NC");
    const std::int64_t voiding = Void(AuthorizedSale(customer_));
    if (c.credit_note != nullptr) StoreReceipt(++n, voiding, customer_, c.credit_note, "04");
    const std::string before = Scalar("SELECT count(*) FROM transactions");

    const auto voided = transactions_->VoidTransaction(ctx_, voiding, c.path, admin_);

    ASSERT_FALSE(voided) << name;
    EXPECT_EQ(voided.error().Message(), kVoidOfVoiding) << name;
    EXPECT_FALSE(voided.error().HasCode(kVoidPathRefused)) << name;
    EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), before) << name;
  }
}

}  // namespace
}  // namespace sorlen::application::service::testing
