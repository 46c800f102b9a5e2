// Synchronisation of pending receipts and the pending queue.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "application/service/sri_emission_fixture.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

// Tests here share one pattern: store receipts in a chosen state, script the fake authority sri_,
// call service_, then read the row back through Receipt().
class ReceiptSyncTest : public SriEmissionTest {
 protected:
  // The base set-up has to come first, since the customer is stored with that fixture's help. The
  // sales made by Stored() all belong to this one customer.
  void SetUp() override {
    SriEmissionTest::SetUp();
    customer_ = NewCustomer("1712345678");
  }

  // A receipt of a new sale stored as `status`, created `age` ago, sent to `environment`,
  // holding a document of its key that the authority remembers.
  domain::ElectronicReceipt Stored(int n, const std::string& status, const std::string& age = "1 minute",
                                   std::int64_t environment = domain::kEnvironmentTest) {
    // A new sale per call keeps receipts on separate transactions, so Receipt(TransactionID) later
    // finds exactly the one stored here. The number n also decides the access key, so it must
    // differ between the receipts of one test.
    const auto receipt = StoreReceipt(n, NewSale(customer_), customer_, status, "01", age, environment);
    sri_.Remember(receipt.AccessKey, receipt.XMLContent);
    // The row is read back so that the test works with what the repository returns, not with what
    // was written. A fatal assertion cannot be used in a function that returns a value, so
    // value_or gives the caller something usable after a failed read.
    auto stored = root_->ElectronicReceipts().GetByAccessKey(ctx_, receipt.AccessKey, {});
    EXPECT_TRUE(stored);
    return stored.value_or(receipt);
  }

  std::int64_t customer_ = 0;
};

// Table of single synchronisations. A case fixes the starting status and the authority's answers,
// then checks the outcome in three places (returned value, the caller's object, the database row)
// and how many calls were made.
TEST_F(ReceiptSyncTest, TransitionsFollowTheAuthoritysAnswers) {
  // An empty error means that SyncReceipt must succeed. asked counts authorization queries and
  // sent counts documents handed to reception.
  struct Case {
    const char* from;
    std::vector<SriAnswer> authorization;
    std::vector<SriAnswer> reception;
    std::string status;  // returned, or held by the receipt when an error is returned
    std::string error;
    std::string message;  // stored
    std::size_t asked;
    std::size_t sent;
  };
  // The starting status picks the route. RECIBIDA is asked about and not sent again. EN PROCESO is
  // asked about and, without a verdict, sent once, giving 1 and 1. PENDIENTE and ERROR_RED go
  // straight to reception, giving 0 and 1. The four remaining statuses cause no call. A fault
  // while asking keeps status and message, but a fault while sending stores ERROR_RED. A return
  // with code 43 becomes EN PROCESO without an error, while code 35 becomes DEVUELTA with one.
  const Case kCases[] = {
      {"RECIBIDA", {Authorized()}, {}, "AUTORIZADO", "", "Autorización Exitosa", 1, 0},
      {"EN PROCESO", {Authorized()}, {}, "AUTORIZADO", "", "Autorización Exitosa", 1, 0},
      {"RECIBIDA", {Verdict("NO AUTORIZADO", "", Message("56", "ERROR", "X"))}, {}, "RECHAZADO", "[56] ERROR: X",
       "[56] ERROR: X", 1, 0},
      {"EN PROCESO", {Verdict("RECHAZADO")}, {}, "RECHAZADO", "Rechazado", "Rechazado", 1, 0},
      {"RECIBIDA", {NoVerdict()}, {}, "RECIBIDA", "", "", 1, 0},
      {"RECIBIDA", {Fault()}, {}, "RECIBIDA", "SRI SOAP FAULT: Servicio no disponible", "", 1, 0},
      {"RECIBIDA", {Verdict("EN PROCESO")}, {}, "RECIBIDA", "", "", 1, 0},
      {"EN PROCESO", {NoVerdict()}, {Received()}, "RECIBIDA", "", "Recibido por SRI", 1, 1},
      {"PENDIENTE", {}, {Returned("43", "CLAVE ACCESO REGISTRADA")}, "EN PROCESO", "", "SRI: Recibida previamente", 0,
       1},
      {"ERROR_RED", {}, {Received()}, "RECIBIDA", "", "Recibido por SRI", 0, 1},
      {"PENDIENTE", {}, {Fault()}, "ERROR_RED", "SRI SOAP FAULT: Servicio no disponible",
       "SRI SOAP FAULT: Servicio no disponible", 0, 1},
      {"ERROR_RED", {}, {Returned("35", "ARCHIVO NO CUMPLE")}, "DEVUELTA", "recepción fallida: ARCHIVO NO CUMPLE",
       "ARCHIVO NO CUMPLE", 0, 1},
      {"PENDIENTE", {}, {ReturnedWithoutMessages()}, "PENDIENTE", "", "", 0, 1},
      {"DEVUELTA", {}, {}, "DEVUELTA", "", "", 0, 0},
      {"AUTORIZADO", {}, {}, "AUTORIZADO", "", "", 0, 0},
      {"ERROR_ENVIO", {}, {}, "ERROR_ENVIO", "", "", 0, 0},
      {"NO AUTORIZADO", {}, {}, "NO AUTORIZADO", "", "", 0, 0},
  };
  int n = 0;
  for (const auto& c : kCases) {
    // n is raised before Stored(n) uses it, so the first case gets Key(1) and no two cases share
    // an access key.
    const std::string name = std::string(c.from) + " #" + std::to_string(++n);
    domain::ElectronicReceipt receipt = Stored(n, c.from);
    // Without the reset, the exact call counts below would include the calls of earlier cases.
    sri_.Reset();
    sri_.QueueAuthorization(c.authorization);
    sri_.QueueReception(c.reception);

    // The receipt is passed as a modifiable object and updated in place, also when an error comes
    // back.
    const auto synced = service_->SyncReceipt(ctx_, receipt, false);

    // A refusal is returned as an error, which carries no status, so in that case the status is
    // taken from the caller's receipt. With NO AUTORIZADO and message 56, for example, the error
    // is "[56] ERROR: X" and the receipt holds RECHAZADO.
    EXPECT_EQ(synced ? *synced : receipt.SRIStatus, c.status) << name;
    EXPECT_EQ(receipt.SRIStatus, c.status) << name;
    EXPECT_EQ(synced ? "" : synced.error().Message(), c.error) << name;
    const auto stored = Receipt(receipt.TransactionID);
    EXPECT_EQ(stored.SRIStatus, c.status) << name;
    EXPECT_EQ(stored.SRIMessage, c.message) << name;
    EXPECT_EQ(sri_.Calls(Service::kAuthorization).size(), c.asked) << name;
    const auto sent = sri_.Calls(Service::kReception);
    ASSERT_EQ(sent.size(), c.sent) << name;
    if (!sent.empty()) {
      EXPECT_EQ(sent.front().payload, receipt.XMLContent) << name;  // never signed again
    }
    // On authorization the authority's copy, recognisable by kCopyMark, replaces the stored
    // document. The case that starts as AUTORIZADO asks nothing and receives no copy, hence the
    // test on asked.
    if (c.status == "AUTORIZADO" && c.asked > 0) {
      EXPECT_EQ(stored.XMLContent, Document("01", Key(n)) + kCopyMark) << name;
    }
  }
  // Key(1) belongs to the first case, which starts as RECIBIDA and is answered with one
  // authorization, so these lines come from that case.
  EXPECT_TRUE(logs_.WaitFor(false, "[SYNC] Iniciando sincronización para Clave: " + Key(1) +
                                       " (Estado actual: RECIBIDA)"));
  EXPECT_TRUE(logs_.WaitFor(false, "[SYNC] Consultando Autorización SRI para Clave: " + Key(1) + "..."));
  EXPECT_TRUE(logs_.WaitFor(false, "[SYNC] Resultados de Autorización encontrados: 1"));
}

TEST_F(ReceiptSyncTest, AReceiptGoesToTheEnvironmentItWasSentTo) {
  // The issuer's setting now differs from the first receipt's own environment. Code that used the
  // issuer's setting would send both receipts to the same place and fail one of the two checks
  // below.
  Run("UPDATE issuers SET environment = 2");
  domain::ElectronicReceipt test_receipt = Stored(1, "RECIBIDA", "1 minute", domain::kEnvironmentTest);
  // PENDIENTE makes this receipt go through reception, while the one above goes through
  // authorization, so both kinds of call are checked for their environment.
  domain::ElectronicReceipt production_receipt = Stored(2, "PENDIENTE", "1 minute", domain::kEnvironmentProduction);

  ASSERT_TRUE(service_->SyncReceipt(ctx_, test_receipt, false));
  ASSERT_TRUE(service_->SyncReceipt(ctx_, production_receipt, false));

  const auto calls = sri_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].environment, "pruebas");
  EXPECT_EQ(calls[1].environment, "produccion");
}

// A receipt that comes with its transaction has no document, so SyncReceipt must load the stored
// one by itself before sending.
TEST_F(ReceiptSyncTest, AReceiptReadWithItsTransactionIsSentWithItsStoredDocument) {
  const auto stored = Stored(1, "ERROR_RED");
  auto sale = root_->Transactions().GetTransactionByID(ctx_, stored.TransactionID, {});
  ASSERT_TRUE(sale && sale->ElectronicReceipt);
  domain::ElectronicReceipt receipt = *sale->ElectronicReceipt;
  // Precondition of the test: with a document already present, the payload check at the end would
  // prove nothing.
  ASSERT_TRUE(receipt.XMLContent.empty());

  const auto synced = service_->SyncReceipt(ctx_, receipt, false);

  ASSERT_TRUE(synced) << synced.error().Message();
  EXPECT_EQ(*synced, "RECIBIDA");
  ASSERT_EQ(sri_.Calls(Service::kReception).size(), 1u);
  EXPECT_EQ(sri_.Calls(Service::kReception).front().payload, stored.XMLContent);
}

TEST_F(ReceiptSyncTest, TheBackgroundRunCountsTheReceiptsItAuthorized) {
  const auto authorized = Stored(1, "RECIBIDA");
  const auto unreachable = Stored(2, "PENDIENTE");
  const auto waiting = Stored(3, "EN PROCESO");
  // At 49 hours this receipt lies outside the period a run looks at. It is still given an
  // authorization below, so a run that wrongly picked it up would show as AUTORIZADO and as a
  // second count.
  const auto too_old = Stored(4, "RECIBIDA", "49 hours");
  Stored(5, "AUTORIZADO");
  // Answers are tied to access keys, so the test does not depend on the order of the run. The
  // third receipt has no scripted answer: the fake then gives no verdict when asked and accepts
  // the document when it is sent.
  sri_.AnswerFor(Service::kAuthorization, authorized.AccessKey, Authorized());
  sri_.AnswerFor(Service::kReception, unreachable.AccessKey, Fault());
  sri_.AnswerFor(Service::kAuthorization, too_old.AccessKey, Authorized());

  const auto count = service_->ProcessBackgroundSync(ctx_);

  ASSERT_TRUE(count) << count.error().Message();
  // The receipt that was AUTORIZADO beforehand is not counted, since the number covers what this
  // run achieved.
  EXPECT_EQ(count->Authorized, 1);
  EXPECT_EQ(Receipt(authorized.TransactionID).SRIStatus, "AUTORIZADO");
  EXPECT_EQ(Receipt(unreachable.TransactionID).SRIStatus, "ERROR_RED");
  EXPECT_EQ(Receipt(waiting.TransactionID).SRIStatus, "RECIBIDA");  // sent again
  EXPECT_EQ(Receipt(too_old.TransactionID).SRIStatus, "RECIBIDA");
  for (const auto& call : sri_.Calls()) EXPECT_NE(call.key, too_old.AccessKey);
  // The authorized receipt is delivered to its customer.
  ASSERT_TRUE(mail_->WaitForCalls(1));
  EXPECT_EQ(mail_->Mails().front().access_key, authorized.AccessKey);
}

// What a run left pending, and why, is counted so the person can be told.
TEST_F(ReceiptSyncTest, TheBackgroundRunCountsWhatItLeftPendingAndWhy) {
  const auto authorized = Stored(1, "RECIBIDA");
  const auto faulted = Stored(2, "PENDIENTE");
  const auto returned = Stored(3, "ERROR_RED");
  const auto refused = Stored(4, "EN PROCESO");
  const auto waiting = Stored(5, "RECIBIDA");
  sri_.AnswerFor(Service::kAuthorization, authorized.AccessKey, Authorized());
  sri_.AnswerFor(Service::kReception, faulted.AccessKey, Fault());
  sri_.AnswerFor(Service::kReception, returned.AccessKey, Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML"));
  sri_.AnswerFor(Service::kAuthorization, refused.AccessKey, Verdict("NO AUTORIZADO"));

  const auto run = service_->ProcessBackgroundSync(ctx_);

  ASSERT_TRUE(run) << run.error().Message();
  EXPECT_EQ(run->Authorized, 1);
  // Refused joins both ways of being turned down: the document returned at reception (DEVUELTA)
  // and the negative verdict on authorization (RECHAZADO).
  EXPECT_EQ(run->Refused, 2);
  // A fault is still an answer, so it counts as Failed and not as Unreachable.
  EXPECT_EQ(run->Unreachable, 0);
  EXPECT_EQ(run->Failed, 1);  // the authority answered with a fault
  // The four changes are RECIBIDA to AUTORIZADO, PENDIENTE to ERROR_RED, ERROR_RED to DEVUELTA and
  // EN PROCESO to RECHAZADO.
  EXPECT_EQ(run->Changed, 4) << "all but the receipt still waiting for its verdict";
  EXPECT_EQ(Receipt(waiting.TransactionID).SRIStatus, "RECIBIDA");
  EXPECT_TRUE(logs_.WaitFor(true, "[SYNC] Clave " + faulted.AccessKey + " sin sinc"));

  // An authority that cannot be reached leaves every pending receipt as it was, counted as such.
  Unreachable();
  // The second run picks up two receipts, because the other three reached AUTORIZADO, DEVUELTA or
  // RECHAZADO and are no longer pending.
  const auto offline = service_->ProcessBackgroundSync(ctx_);
  ASSERT_TRUE(offline) << offline.error().Message();
  EXPECT_EQ(offline->Unreachable, 2) << "the faulted receipt and the one still waiting";
  EXPECT_EQ(offline->Failed + offline->Authorized + offline->Refused, 0);
  EXPECT_EQ(offline->Changed, 0) << "ERROR_RED stays ERROR_RED, a failed question changes nothing";
  EXPECT_EQ(offline->NotSynced(), 2);
}

// A receipt the authority has not decided on is still pending: no run may call it done.
TEST_F(ReceiptSyncTest, ReceiptsTheAuthorityHasNotDecidedCountAsPending) {
  struct Case {
    const char* from;
    std::vector<SriAnswer> authorization;
    std::vector<SriAnswer> reception;
    const char* to;
    int undecided;
    int not_synced;
  };
  // NotSynced() covers undecided receipts and failed attempts: a fault at reception gives 0
  // undecided but 1 not synced. A refusal is a final answer, so RECHAZADO and DEVUELTA give 0 for
  // both, just as AUTORIZADO does.
  const Case kCases[] = {
      {"RECIBIDA", {NoVerdict()}, {}, "RECIBIDA", 1, 1},
      {"RECIBIDA", {Verdict("EN PROCESO")}, {}, "RECIBIDA", 1, 1},
      {"EN PROCESO", {NoVerdict()}, {Received()}, "RECIBIDA", 1, 1},
      {"PENDIENTE", {}, {Received()}, "RECIBIDA", 1, 1},
      {"PENDIENTE", {}, {Returned("43", "CLAVE ACCESO REGISTRADA")}, "EN PROCESO", 1, 1},
      {"PENDIENTE", {}, {ReturnedWithoutMessages()}, "PENDIENTE", 1, 1},
      {"ERROR_RED", {}, {Received()}, "RECIBIDA", 1, 1},
      {"ERROR_RED", {}, {Fault()}, "ERROR_RED", 0, 1},
      {"RECIBIDA", {Authorized()}, {}, "AUTORIZADO", 0, 0},
      {"EN PROCESO", {Verdict("NO AUTORIZADO")}, {}, "RECHAZADO", 0, 0},
      {"PENDIENTE", {}, {Returned("35", "ARCHIVO NO CUMPLE")}, "DEVUELTA", 0, 0},
  };
  int n = 0;
  for (const auto& c : kCases) {
    const std::string name = std::string(c.from) + " -> " + c.to + " #" + std::to_string(++n);
    const auto receipt = Stored(n, c.from);
    sri_.Reset();
    // Queued answers carry no key. They reach the right receipt because this case's receipt is the
    // single one the run picks up.
    sri_.QueueAuthorization(c.authorization);
    sri_.QueueReception(c.reception);

    const auto run = service_->ProcessBackgroundSync(ctx_);

    ASSERT_TRUE(run) << name << ": " << run.error().Message();
    EXPECT_EQ(Receipt(receipt.TransactionID).SRIStatus, c.to) << name;
    EXPECT_EQ(run->Undecided, c.undecided) << name;
    EXPECT_EQ(run->NotSynced(), c.not_synced) << name;
    // The first case, for example, ends as RECIBIDA. Left at its age of one minute, it would be
    // asked about again in the second case and make Undecided 2 instead of 1.
    SetReceipt(receipt.TransactionID, c.to, "3 days");  // out of the next case's run
  }
}

// A run asked for while another is in progress (a forced run during the five-minute one) waits
// for it and tells what it did, never an empty result of work it skipped.
TEST_F(ReceiptSyncTest, ARunAskedForDuringAnotherWaitsForItAndTellsItsOutcome) {
  // The ages set the order: the run starts with the newest receipt, so the held answer stops it
  // before it reaches the second one.
  domain::ElectronicReceipt receipt = Stored(1, "RECIBIDA", "1 minute");
  const auto waiting = Stored(2, "RECIBIDA", "2 minutes");  // the authority has no verdict yet
  sri_.AnswerFor(Service::kAuthorization, receipt.AccessKey, Held(Authorized()));
  // The background thread writes this result through a reference, so it may be read only after the
  // join.
  base::Result<domain::ReceiptSyncSummary> first = domain::ReceiptSyncSummary{};
  std::thread background([&] { first = service_->ProcessBackgroundSync(ctx_); });
  ASSERT_TRUE(sri_.WaitForCalls(1));  // held at the newest receipt

  base::Result<domain::ReceiptSyncSummary> forced = domain::ReceiptSyncSummary{};
  std::thread forcing([&] { forced = service_->ProcessBackgroundSync(ctx_); });
  const std::string joined = "[SYNC] Ya hay una sincronización en curso: se espera su resultado";
  // This log line shows that the second caller has joined the run. Releasing the answer earlier
  // could let the first run end and the second caller start its own.
  ASSERT_TRUE(logs_.WaitFor(false, joined));
  // A caller that stops waiting is told so plainly.
  const auto gone = ctx_.WithCancel();
  gone.Cancel();
  // This call runs on the test's own thread with a context that is already cancelled. It must
  // return before the release further down, otherwise the test would hang here.
  const auto given_up = service_->ProcessBackgroundSync(gone);
  ASSERT_TRUE(logs_.WaitFor(false, joined, 2));
  // One synchronisation per receipt: the run holds this one.
  const auto single = service_->SyncReceipt(ctx_, receipt, false);
  // The answer is released once all the other callers have been dealt with. The joins that follow
  // make both summaries ready to read.
  sri_.Release();
  background.join();
  forcing.join();

  ASSERT_FALSE(given_up);
  EXPECT_EQ(given_up.error().Message(), "ya hay una sincronización en curso; intente de nuevo en unos momentos");
  ASSERT_TRUE(single) << single.error().Message();
  // The single synchronisation succeeds with the status the receipt had at that moment and asks
  // the authority nothing, which the count of two calls below confirms.
  EXPECT_EQ(*single, "RECIBIDA");
  ASSERT_TRUE(first) << first.error().Message();
  ASSERT_TRUE(forced) << forced.error().Message();
  for (const auto* run : {&*first, &*forced}) {
    EXPECT_EQ(run->Authorized, 1);
    EXPECT_EQ(run->Undecided, 1);
    EXPECT_EQ(run->Changed, 1);
    EXPECT_EQ(run->NotSynced(), 1);
    // Even the caller that did the work gets Shared, because another caller received the same
    // result.
    EXPECT_TRUE(run->Shared) << "both callers report it";
  }
  EXPECT_EQ(sri_.Calls().size(), 2u) << "one run asked about each receipt once";
  EXPECT_EQ(Receipt(receipt.TransactionID).SRIStatus, "AUTORIZADO");
  EXPECT_EQ(Receipt(waiting.TransactionID).SRIStatus, "RECIBIDA");

  // Once it is over, the next call runs anew.
  sri_.Reset();
  // The waiting receipt is the one still pending, so the new run makes one call, and with nobody
  // joining it Shared stays false.
  const auto next = service_->ProcessBackgroundSync(ctx_);
  ASSERT_TRUE(next) << next.error().Message();
  EXPECT_EQ(next->Authorized, 0);
  EXPECT_EQ(next->Undecided, 1);
  EXPECT_FALSE(next->Shared);
  EXPECT_EQ(sri_.Calls().size(), 1u);
}

// The queue is ordered by age, newest first. The older receipt is stored first here, so insertion
// order would fail the test. DEVUELTA is left out for its status, and the PENDIENTE one for its 49
// hours.
TEST_F(ReceiptSyncTest, ThePendingQueueListsTheRecentPendingReceipts) {
  const auto older = Stored(1, "ERROR_RED", "3 hours");
  const auto newer = Stored(2, "RECIBIDA", "1 minute");
  Stored(3, "DEVUELTA");
  Stored(4, "PENDIENTE", "49 hours");

  const auto queue = service_->GetPendingQueue(ctx_);

  ASSERT_TRUE(queue) << queue.error().Message();
  ASSERT_EQ(queue->size(), 2u);
  EXPECT_EQ((*queue)[0].AccessKey, newer.AccessKey);
  EXPECT_EQ((*queue)[1].AccessKey, older.AccessKey);
  EXPECT_EQ((*queue)[0].ClientName, "María Pérez");
}

}  // namespace
}  // namespace sorlen::application::service::testing
