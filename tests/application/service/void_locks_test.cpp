// A void and its credit note on two desktops at once: the credit note emitted on one while the
// other takes the void back, in either order. Whatever the order, the shop ends with the void
// and its credit note, or with the sale live again and no credit note at the authority. Also
// the final consumer's rule, wherever a credit note starts in the services.
#include <gtest/gtest.h>

#include <future>
#include <pqxx/pqxx>
#include <string>
#include <thread>

#include "application/service/two_desktops_fixture.h"
#include "application/service/void_locks.h"
#include "sri/document_signer.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

const std::string kTakenBack =
    "no se emite la Nota de Crédito: la anulación de esta venta ya fue revertida y la venta está vigente de nuevo";

class VoidLocksTest : public TwoDesktopsTest {
 protected:
  // A sale with its authorized invoice, voided for its credit note: {sale, voiding movement}.
  std::pair<std::int64_t, std::int64_t> VoidedSale() {
    const std::int64_t sale = AuthorizedSale(customer_);
    auto voiding = transactions_->VoidTransaction(ctx_, sale, VoidPath::kWithCreditNote, admin_);
    EXPECT_TRUE(voiding) << voiding.error().Message();
    return {sale, voiding.value_or(0)};
  }
  // The first credit note of the void, returned by the authority: a revert may take it back and
  // a second one may be emitted.
  void ReturnedCreditNote(std::int64_t sale, std::int64_t voiding) {
    sri_.QueueReception({Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")});
    ASSERT_FALSE(service_->EmitirNotaCredito(ctx_, voiding, sale, "Devolución", Password()));
    ASSERT_EQ(Receipt(voiding).SRIStatus, "DEVUELTA");
    sri_.ClearCalls();
  }
  base::Result<std::string> EmitOn(SriService& sri, std::int64_t sale, std::int64_t voiding) {
    return sri.EmitirNotaCredito(ctx_, voiding, sale, "Devolución de mercadería", Password());
  }
  std::string Stored(std::int64_t sale) {
    return Scalar("SELECT is_voided::text || ' ' || (SELECT count(*) FROM transactions WHERE voids_transaction_id = " +
                  std::to_string(sale) + ") FROM transactions WHERE id = " + std::to_string(sale));
  }
  // The credit note is signing, holding the sale and its void, when the other desktop asks to
  // take the void back: the revert waits for those locks, then finds the credit note stored
  // and is refused, and the credit note goes on to the authority with its void.
  void RevertWhileTheCreditNoteIsSigned(bool returned_before) {
    const auto [sale, voiding] = VoidedSale();
    if (returned_before) ReturnedCreditNote(sale, voiding);
    SignThrough(*service_, gate_);
    sri_.QueueReception({Received()});
    sri_.QueueAuthorization({Authorized()});

    const auto race = WhileHeld(sale, [&] { return StatusOf(EmitOn(*service_, sale, voiding)); },
                                [&] { return second_.transactions->RevertVoidTransaction(ctx_, voiding); });

    EXPECT_TRUE(race.other_waited) << "the revert never waited for the sale's row";
    ASSERT_TRUE(race.held) << race.held.error().Message();
    ASSERT_FALSE(race.other);
    EXPECT_TRUE(race.other.error().Message().starts_with("no se puede revertir la anulación: su Nota de Crédito"))
        << race.other.error().Message();
    EXPECT_EQ(sri_.Calls(Service::kReception).size(), 1u);
    EXPECT_EQ(Stored(sale), "true 1");
    EXPECT_TRUE(HasReceipt(voiding));
  }
};

TEST_F(VoidLocksTest, ARevertAskedWhileTheFirstCreditNoteIsSignedWaitsAndIsRefused) {
  RevertWhileTheCreditNoteIsSigned(false);
}

// After a returned credit note, whose row the revert would delete.
TEST_F(VoidLocksTest, ARevertAskedWhileASecondCreditNoteIsSignedWaitsAndIsRefused) {
  RevertWhileTheCreditNoteIsSigned(true);
}

// The other desktop takes the void back and waits, holding the sale and the void, while this
// one asks for the credit note: it waits for the revert and is refused before a number is
// drawn. (Another session holds the returned credit note's row, which the revert deletes.)
TEST_F(VoidLocksTest, ACreditNoteAskedWhileTheRevertHoldsTheVoidDrawsNoNumber) {
  const auto [sale, voiding] = VoidedSale();
  ReturnedCreditNote(sale, voiding);
  const Desktop& other = second_;

  auto holder = db_.Connect();
  pqxx::work holding(*holder);
  const auto held = holding.exec("SELECT id FROM electronic_receipts WHERE transaction_id = " +
                                 std::to_string(voiding) + " FOR UPDATE")[0][0].as<std::int64_t>();
  base::Status reverted;
  std::thread reverting([&] { reverted = other.transactions->RevertVoidTransaction(ctx_, voiding); });
  const bool revert_waits = WaitForRowLockWaiters("electronic_receipts", held);
  base::Result<std::string> emitted;
  std::thread emitting([&] { emitted = EmitOn(*service_, sale, voiding); });
  const bool emission_waits = WaitForRowLockWaiters("transactions", sale);
  holding.commit();
  reverting.join();
  emitting.join();

  EXPECT_TRUE(revert_waits);
  EXPECT_TRUE(emission_waits) << "the credit note never waited for the sale's row";
  ASSERT_TRUE(reverted) << reverted.error().Message();
  ASSERT_FALSE(emitted);
  EXPECT_EQ(emitted.error().Message(), kTakenBack);
  EXPECT_TRUE(sri_.Calls(Service::kReception).empty());
  EXPECT_EQ(Sequence("04"), "1");  // only the returned credit note's
  EXPECT_EQ(Stored(sale), "false 0");
}

// The credit note was stored and sent first, the authority has not answered yet: the other
// desktop's revert is refused in words a person reads, and the credit note, authorized, stays
// with its void.
TEST_F(VoidLocksTest, ACreditNoteStoredFirstRefusesTheRevert) {
  const auto [sale, voiding] = VoidedSale();
  const Desktop& other = second_;
  sri_.QueueReception({Held(Received())});
  sri_.QueueAuthorization({Authorized()});

  base::Result<std::string> emitted;
  std::thread emitting([&] { emitted = EmitOn(*service_, sale, voiding); });
  const bool sent = sri_.WaitForCalls(1);
  const auto reverted = other.transactions->RevertVoidTransaction(ctx_, voiding);
  sri_.Release();
  emitting.join();

  ASSERT_TRUE(sent);
  ASSERT_FALSE(reverted);
  EXPECT_EQ(reverted.error().Message(),
            "no se puede revertir la anulación: su Nota de Crédito está en estado \"PENDIENTE\" y puede llegar al "
            "SRI; sincronícela desde el comprobante de la anulación");
  ASSERT_TRUE(emitted) << emitted.error().Message();
  EXPECT_EQ(Receipt(voiding).SRIStatus, "AUTORIZADO");
  EXPECT_EQ(Receipt(voiding).AccessKey, *emitted);
  EXPECT_EQ(Stored(sale), "true 1");
  EXPECT_EQ(sri_.Calls(Service::kReception).size(), 1u);

  // Authorized, it refuses any later revert too.
  const auto again = other.transactions->RevertVoidTransaction(ctx_, voiding);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().Message(),
            "no se puede revertir la anulación: su Nota de Crédito ya fue AUTORIZADA por el SRI");
}

// A void taken back on one desktop, then again on the other (its dialog after a failed credit
// note): the second is told the void is gone, and nothing changes.
TEST_F(VoidLocksTest, AVoidTakenBackTwiceIsToldItIsGone) {
  const auto [sale, voiding] = VoidedSale();
  const Desktop& other = second_;
  ASSERT_TRUE(other.transactions->RevertVoidTransaction(ctx_, voiding));

  const auto again = transactions_->RevertVoidTransaction(ctx_, voiding);

  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().Message(), kVoidTakenBack);
  EXPECT_EQ(Stored(sale), "false 0");
}

// The authority's rule on a final consumer's authorized invoice holds in the services too:
// neither the void with its credit note nor the credit note of a void made otherwise goes
// ahead, and nothing is drawn or sent.
TEST_F(VoidLocksTest, AFinalConsumersInvoiceGetsNoCreditNote) {
  const std::string kRule = "NORMARTIVA SRI 2026: No se pueden anular facturas de CONSUMIDOR FINAL una vez autorizadas.";
  const std::int64_t sale = AuthorizedSale(FinalConsumerID());

  const auto voided = transactions_->VoidTransaction(ctx_, sale, VoidPath::kWithCreditNote, admin_);
  ASSERT_FALSE(voided);
  EXPECT_EQ(voided.error().Message(), kRule);
  EXPECT_TRUE(voided.error().Is(base::ErrorKind::InvalidInput));
  EXPECT_EQ(Stored(sale), "false 0");

  // Voided behind the service's back, as a void of an older version may have left it.
  const std::int64_t voiding = Void(sale);
  const auto emitted = EmitOn(*service_, sale, voiding);
  ASSERT_FALSE(emitted);
  EXPECT_EQ(emitted.error().Message(), kRule);
  EXPECT_FALSE(HasReceipt(voiding));
  EXPECT_EQ(Sequence("04"), "0");  // the series is set up before the lock; no number is drawn
  EXPECT_TRUE(sri_.Calls().empty());
}

}  // namespace
}  // namespace sorlen::application::service::testing
