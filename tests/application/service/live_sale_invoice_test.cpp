// Only a live sale is invoiced: a voided sale, a voiding movement and a system movement are
// refused by the emission, never sent by a synchronisation run, and a void and an emission of
// one sale take turns. Over a real database and the loopback authority.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

#include "application/service/sale_void_fixture.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

const std::string kVoidedRefusal = "no se puede emitir la factura electrónica: la venta está anulada";
const std::string kVoidingRefusal =
    "no se puede emitir la factura electrónica: esta transacción es una anulación; su comprobante es la nota de "
    "crédito";
const std::string kSystemRefusal =
    "no se puede emitir la factura electrónica: es un movimiento interno del sistema (ajuste o anulación), no una "
    "venta";

class LiveSaleInvoiceTest : public SaleVoidTest {
 protected:
  // A sale whose invoice the authority returned, then voided (as it may be).
  std::int64_t VoidedReturnedSale() {
    const std::int64_t sale = NewSale(customer_);
    sri_.QueueReception({Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")});
    EXPECT_FALSE(service_->EmitirFactura(ctx_, sale, Password()));
    EXPECT_EQ(Receipt(sale).SRIStatus, "DEVUELTA");
    Void(sale);
    return sale;
  }
  // A sale whose invoice could not reach the authority ("ERROR_RED"), voided behind it (a void
  // of before the check, or one that raced the emission).
  std::int64_t VoidedSaleLeftByTheNetwork() {
    const std::int64_t sale = NewSale(customer_);
    Unreachable();
    EXPECT_FALSE(service_->EmitirFactura(ctx_, sale, Password()));
    Reachable();
    EXPECT_EQ(Receipt(sale).SRIStatus, "ERROR_RED");
    Void(sale);
    return sale;
  }
  std::int64_t Adjustment() {
    return NewSale(std::nullopt, Day(2026, 2, 20), SeededCategory("Ajuste por Reconciliación", "Ingreso"));
  }
  // The "Ingreso" movement that voids an expense.
  std::int64_t VoidingMovement() {
    return Void(NewSale(std::nullopt, Day(2026, 2, 20), InsertCategory("Compras", "Egreso")));
  }
};

TEST_F(LiveSaleInvoiceTest, TheEmissionRefusesWhatIsNoLiveSale) {
  struct Case {
    const char* name;
    std::int64_t transaction;
    std::string error;
    std::string status;  // of its receipt, unchanged; "" for none
  };
  const std::int64_t plain_voided = NewSale(customer_);
  Void(plain_voided);
  const Case kCases[] = {
      {"voided sale without receipt", plain_voided, kVoidedRefusal, ""},
      {"voided sale with a returned invoice", VoidedReturnedSale(), kVoidedRefusal, "DEVUELTA"},
      {"voided sale whose invoice the network left", VoidedSaleLeftByTheNetwork(), kVoidedRefusal, "ERROR_RED"},
      {"reconciliation adjustment", Adjustment(), kSystemRefusal, ""},
      {"voiding movement", VoidingMovement(), kVoidingRefusal, ""},
  };
  sri_.Reset();
  const std::string drawn = Sequence("01");

  for (const Case& c : kCases) {
    sri_.QueueReception({Received()});
    sri_.QueueAuthorization({Authorized()});

    const auto emitted = service_->EmitirFactura(ctx_, c.transaction, Password());

    ASSERT_FALSE(emitted) << c.name;
    EXPECT_EQ(emitted.error().Message(), c.error) << c.name;
    EXPECT_TRUE(emitted.error().Is(base::ErrorKind::InvalidInput)) << c.name;
    if (c.status.empty()) {
      EXPECT_FALSE(HasReceipt(c.transaction)) << c.name;
    } else {
      EXPECT_EQ(Receipt(c.transaction).SRIStatus, c.status) << c.name;
    }
    sri_.Reset();
  }
  EXPECT_TRUE(sri_.Calls().empty());
  EXPECT_EQ(Sequence("01"), drawn) << "no number is drawn for a refused emission";
}

// Two windows: one voids the sale, the other emits its invoice. The second connection holds the
// sale's row so both queue on it in a known order; whichever comes second is refused.
TEST_F(LiveSaleInvoiceTest, AVoidAndAnEmissionOfOneSaleTakeTurns) {
  struct Case {
    const char* name;
    bool void_first;
  };
  for (const Case c : {Case{"the void queued first", true}, Case{"the emission queued first", false}}) {
    const std::int64_t sale = NewSale(customer_);
    sri_.Reset();
    sri_.QueueReception({Received()});
    sri_.QueueAuthorization({NoVerdict()});
    auto holder = db_.Connect();
    pqxx::work hold(*holder);
    hold.exec("SELECT id FROM transactions WHERE id = " + std::to_string(sale) + " FOR UPDATE");

    base::Result<std::int64_t> voided = 0;
    base::Status emitted;
    std::thread first;
    std::thread second;
    const auto void_it = [&] { voided = transactions_->VoidTransaction(ctx_, sale, VoidPath::kLocal, admin_); };
    const auto emit_it = [&] { emitted = service_->EmitirFactura(ctx_, sale, Password()); };
    first = c.void_first ? std::thread(void_it) : std::thread(emit_it);
    ASSERT_TRUE(WaitForLockWaiters(1)) << c.name;
    second = c.void_first ? std::thread(emit_it) : std::thread(void_it);
    ASSERT_TRUE(WaitForLockWaiters(2)) << c.name;
    hold.abort();
    first.join();
    second.join();

    if (c.void_first) {
      ASSERT_TRUE(voided) << c.name << ": " << voided.error().Message();
      ASSERT_FALSE(emitted) << c.name;
      EXPECT_EQ(emitted.error().Message(), kVoidedRefusal) << c.name;
      EXPECT_FALSE(HasReceipt(sale)) << c.name;
      EXPECT_TRUE(sri_.Calls(Service::kReception).empty()) << c.name;
    } else {
      ASSERT_TRUE(emitted) << c.name << ": " << emitted.error().Message();
      ASSERT_FALSE(voided) << c.name;
      EXPECT_EQ(voided.error().Message().rfind("no se puede anular: su factura electrónica está en estado", 0), 0u)
          << c.name << ": " << voided.error().Message();
      EXPECT_EQ(Scalar("SELECT is_voided::text FROM transactions WHERE id = " + std::to_string(sale)), "false")
          << c.name;
      EXPECT_EQ(sri_.Calls(Service::kReception).size(), 1u) << c.name;
    }
  }
}

// The five-minute run and "Forzar Sincronización" (the same call) never send such an invoice:
// it stays in the queue with its reason. A credit note and a live sale's invoice go as before.
TEST_F(LiveSaleInvoiceTest, NoSynchronisationSendsTheInvoiceOfWhatIsNoLiveSale) {
  const std::int64_t voided_pending = NewSale(customer_);
  Void(voided_pending);
  const std::int64_t adjustment = Adjustment();
  const std::int64_t voiding = VoidingMovement();
  struct Held {
    const char* name;
    domain::ElectronicReceipt receipt;
    std::string reason;
  };
  const Held kHeld[] = {
      {"voided sale left by the network", Receipt(VoidedSaleLeftByTheNetwork()),
       "Venta anulada: no se envía; revísela"},
      {"voided sale, pending", StoreReceipt(1, voided_pending, customer_, "PENDIENTE"),
       "Venta anulada: no se envía; revísela"},
      {"reconciliation adjustment", StoreReceipt(2, adjustment, customer_, "ERROR_RED"),
       "Movimiento del sistema: no se envía; revísela"},
      {"voiding movement with an invoice", StoreReceipt(3, voiding, customer_, "EN PROCESO"),
       "Anulación: no se envía; revísela"},
  };
  const auto credit_note = StoreReceipt(4, Void(AuthorizedSale(customer_)), customer_, "ERROR_RED", "04");
  const auto live = StoreReceipt(5, NewSale(customer_), customer_, "ERROR_RED");
  sri_.Reset();
  for (const Held& held : kHeld) sri_.AnswerFor(Service::kAuthorization, held.receipt.AccessKey, NoVerdict());
  sri_.AnswerFor(Service::kReception, credit_note.AccessKey, Received());
  sri_.AnswerFor(Service::kReception, live.AccessKey, Received());

  const auto run = service_->ProcessBackgroundSync(ctx_);

  ASSERT_TRUE(run) << run.error().Message();
  std::vector<std::string> sent;
  for (const auto& call : sri_.Calls(Service::kReception)) sent.push_back(call.key);
  EXPECT_EQ(sent.size(), 2u);
  for (const Held& held : kHeld) {
    EXPECT_EQ(std::ranges::count(sent, held.receipt.AccessKey), 0) << held.name;
    EXPECT_EQ(Receipt(held.receipt.TransactionID).SRIStatus, held.receipt.SRIStatus) << held.name;
  }
  EXPECT_EQ(Receipt(credit_note.TransactionID).SRIStatus, "RECIBIDA");
  EXPECT_EQ(Receipt(live.TransactionID).SRIStatus, "RECIBIDA");

  // Nor does synchronising one of them from its voucher.
  domain::ElectronicReceipt one = kHeld[0].receipt;
  const auto synced = service_->SyncReceipt(ctx_, one, false);
  ASSERT_FALSE(synced);
  EXPECT_EQ(synced.error().Message(), kHeld[0].reason);
  EXPECT_EQ(sri_.Calls(Service::kReception).size(), 2u);

  const auto queue = service_->GetPendingQueue(ctx_);
  ASSERT_TRUE(queue) << queue.error().Message();
  for (const Held& held : kHeld) {
    const auto listed = std::ranges::find(*queue, held.receipt.AccessKey, &domain::ReceiptSummary::AccessKey);
    ASSERT_NE(listed, queue->end()) << held.name;
    EXPECT_EQ(domain::HeldInvoiceReason(listed->Held), held.reason) << held.name;
  }
  for (const auto& left : *queue) {
    if (left.AccessKey == credit_note.AccessKey || left.AccessKey == live.AccessKey) {
      EXPECT_EQ(left.Held, domain::InvoiceBar::kNone) << left.AccessKey;
    }
  }
}

// Asking the authorization service sends nothing: a held invoice the authority authorized from
// an earlier sending is recorded, so its void can be finished with a credit note.
TEST_F(LiveSaleInvoiceTest, AHeldInvoiceIsOnlyAskedAboutAndAnAuthorizationFoundIsRecorded) {
  const auto left = Receipt(VoidedSaleLeftByTheNetwork());
  sri_.Reset();
  sri_.AnswerFor(Service::kAuthorization, left.AccessKey, Authorized());

  const auto run = service_->ProcessBackgroundSync(ctx_);

  ASSERT_TRUE(run) << run.error().Message();
  EXPECT_EQ(run->Authorized, 1);
  EXPECT_TRUE(sri_.Calls(Service::kReception).empty());
  EXPECT_EQ(Receipt(left.TransactionID).SRIStatus, "AUTORIZADO");
}

// The sale is cancelled: its invoice found authorized, whether by the background run or from its
// voucher, is recorded but never e-mailed to the customer as a valid one; the voucher offers its
// credit note instead, and a resend is refused.
TEST_F(LiveSaleInvoiceTest, AVoidedSalesInvoiceFoundAuthorizedIsRecordedAndNotEmailed) {
  for (const bool from_voucher : {false, true}) {
    const char* name = from_voucher ? "voucher" : "background";
    auto left = Receipt(VoidedSaleLeftByTheNetwork());
    sri_.AnswerFor(Service::kAuthorization, left.AccessKey, Authorized());

    if (from_voucher) {
      const auto synced = service_->SyncReceipt(ctx_, left, false);
      ASSERT_TRUE(synced) << name << ": " << synced.error().Message();
      EXPECT_EQ(*synced, "AUTORIZADO") << name;
    } else {
      const auto run = service_->ProcessBackgroundSync(ctx_);
      ASSERT_TRUE(run) << name << ": " << run.error().Message();
      EXPECT_EQ(run->Authorized, 1) << name;
    }

    EXPECT_EQ(Receipt(left.TransactionID).SRIStatus, "AUTORIZADO") << name;
    // Decided before anything is queued: the delivery is never offered.
    EXPECT_NE(logs_.InfoText().find("Comprobante " + left.AccessKey + " autorizado: no se envía al cliente"),
              std::string::npos)
        << name;
    const auto resent = service_->ResendEmail(ctx_, left.TransactionID);
    ASSERT_FALSE(resent) << name;
    EXPECT_EQ(resent.error().Message(),
              "la venta está anulada: su factura no se envía al cliente; anúlela en el SRI con su Nota de Crédito")
        << name;
  }
  service_->Close();  // the workers have made every delivery that was queued
  EXPECT_TRUE(mail_->Mails().empty());
}

}  // namespace
}  // namespace sorlen::application::service::testing
