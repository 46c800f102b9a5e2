// Sendings that do not start from "Emitir" (the synchronisation's re-send, the verdicts it finds)
// meet another desktop's work on the same sale: each sending is claimed under the sale's row
// lock, each answer is written under it by movement and key. Every desktop here has its own way
// to the authority, so a held answer stalls only its own call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "application/service/two_desktops_fixture.h"
#include "domain/options.h"
#include "domain/set_aside_receipts.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

class SendingClaimTest : public TwoDesktopsTest {
 protected:
  void SetUp() override {
    TwoDesktopsTest::SetUp();
    second_.sri->SetClient(std::make_shared<sri::SoapClient>(std::chrono::seconds(10), second_sri_.ClientOptions()));
  }

  // A receipt of the sale in `status`, last sent `age` ago, whose document both authorities know.
  domain::ElectronicReceipt Stored(std::int64_t sale, const std::string& key, const std::string& status,
                                   const std::string& age = "1 minute") {
    domain::ElectronicReceipt receipt;
    receipt.TransactionID = sale;
    receipt.IssuerID = issuer_.ID;
    receipt.TaxPayerID = customer_;
    receipt.AccessKey = key;
    receipt.ReceiptType = "01";
    receipt.XMLContent = Document("01", key);
    receipt.SRIStatus = status;
    receipt.Environment = domain::kEnvironmentTest;
    EXPECT_TRUE(root_->ElectronicReceipts().Create(ctx_, receipt));
    SetReceipt(sale, status, age);
    sri_.Remember(key, receipt.XMLContent);
    second_sri_.Remember(key, receipt.XMLContent);
    return Receipt(sale);
  }
  // The sale's receipt as the other desktop reads it.
  domain::ElectronicReceipt Read(std::int64_t sale) { return Receipt(sale); }

  std::string Column(std::int64_t sale, const std::string& column, const std::string& key) {
    return Scalar("SELECT " + column + " FROM electronic_receipts WHERE transaction_id = " + std::to_string(sale) +
                  " AND access_key = '" + key + "'");
  }
  // Every key either authority received a document of.
  std::vector<std::string> KeysReceived() {
    std::vector<std::string> keys;
    for (const FakeSri* authority : {&sri_, &second_sri_}) {
      for (const auto& call : authority->Calls(Service::kReception)) keys.push_back(call.key);
    }
    return keys;
  }
  // The e-mails of both desktops once their queues are drained.
  std::size_t MailsAfterClose() {
    service_->Close();
    second_.sri->Close();
    return mail_->Mails().size();
  }

  FakeSri second_sri_;  // the second desktop's way to the authority
};

// A voucher left open on "PENDIENTE" asks for a synchronisation after the other desktop stored
// the authorization: nothing is sent, nothing goes back, the customer got one e-mail.
TEST_F(SendingClaimTest, AStaleReceiptSynchronisedAfterItsAuthorizationSendsNothingAndKeepsIt) {
  const std::int64_t sale = NewSale(customer_);
  domain::ElectronicReceipt stale = Stored(sale, Key(1), "PENDIENTE");
  second_sri_.QueueAuthorization({Authorized()});
  auto sent = Read(sale);
  ASSERT_TRUE(second_.sri->SyncReceipt(ctx_, sent, false));
  auto asked = Read(sale);
  const auto authorized = second_.sri->SyncReceipt(ctx_, asked, false);
  ASSERT_TRUE(authorized) << authorized.error().Message();
  ASSERT_EQ(*authorized, "AUTORIZADO");
  ASSERT_TRUE(mail_->WaitForCalls(1));
  const std::string authorized_at = Column(sale, "authorization_date", Key(1));

  stale.XMLContent.clear();  // as the voucher hands it over
  const auto synced = service_->SyncReceipt(ctx_, stale, false);

  ASSERT_TRUE(synced) << synced.error().Message();
  EXPECT_EQ(*synced, "AUTORIZADO");
  EXPECT_TRUE(sri_.Calls(Service::kReception).empty()) << "the authorized document was sent again";
  EXPECT_EQ(Column(sale, "sri_status", Key(1)), "AUTORIZADO");
  EXPECT_EQ(Column(sale, "authorization_date", Key(1)), authorized_at);
  EXPECT_EQ(MailsAfterClose(), 1u);
}

// Two desktops synchronise one receipt left "PENDIENTE", each from what it read before either
// sent: the second finds the first's sending claimed and sends nothing.
TEST_F(SendingClaimTest, TwoSynchronisationsOfOnePendingReceiptSendItOnce) {
  const std::int64_t sale = NewSale(customer_);
  domain::ElectronicReceipt first = Stored(sale, Key(1), "PENDIENTE");
  domain::ElectronicReceipt second = Read(sale);
  sri_.QueueReception({Held(Received())});

  base::Result<std::string> sent;
  std::thread syncing([&] { sent = service_->SyncReceipt(ctx_, first, false); });
  ASSERT_TRUE(sri_.WaitForCalls(1)) << "the first synchronisation never sent";
  const auto synced = second_.sri->SyncReceipt(ctx_, second, false);
  sri_.Release();
  syncing.join();

  EXPECT_TRUE(sent) << sent.error().Message();
  EXPECT_TRUE(synced) << synced.error().Message();
  EXPECT_TRUE(second_sri_.Calls(Service::kReception).empty()) << "the document was sent twice";
  EXPECT_EQ(Receipt(sale).AccessKey, Key(1));
}

// A synchronisation re-sends an invoice stuck for 40 minutes; while the authority takes it in,
// the other desktop emits the sale again. It sees the sending just claimed and keeps the key:
// the authority holds one document of the sale, and no number is drawn.
TEST_F(SendingClaimTest, AReSendOfAStuckInvoiceAndAReEmissionPutOneKeyAtTheAuthority) {
  const std::int64_t sale = NewSale(customer_);
  const std::string key = SeriesKey("01", "000000007", Day(2026, 2, 20));
  domain::ElectronicReceipt stuck = Stored(sale, key, "ERROR_RED", "40 minutes");
  sri_.QueueReception({Held(Received())});

  base::Result<std::string> resent;
  std::thread syncing([&] { resent = service_->SyncReceipt(ctx_, stuck, false); });
  ASSERT_TRUE(sri_.WaitForCalls(1)) << "the synchronisation never sent";
  const auto emitted = second_.sri->EmitirFactura(ctx_, sale, Password());
  sri_.Release();
  syncing.join();

  // Refused, or following the document in flight: both are sound.
  if (!emitted) ADD_FAILURE() << "emission: " << emitted.error().Message();
  EXPECT_TRUE(resent) << resent.error().Message();
  for (const auto& received : KeysReceived()) EXPECT_EQ(received, key) << "a second key reached the authority";
  EXPECT_EQ(Sequence("01"), "") << "a number was drawn";
  EXPECT_EQ(Scalar("SELECT count(*) FROM electronic_receipts WHERE transaction_id = " + std::to_string(sale)), "1");
  EXPECT_EQ(Receipt(sale).AccessKey, key);
}

// A synchronisation waits for the authority's verdict of an invoice "EN PROCESO" (none yet:
// it would send it again); meanwhile the other desktop records the authority's refusal and voids
// the sale. The claim finds both and sends nothing.
TEST_F(SendingClaimTest, ASynchronisationAboutToSendWhileTheSaleIsVoidedSendsNothing) {
  const std::int64_t sale = NewSale(customer_);
  domain::ElectronicReceipt in_process = Stored(sale, Key(1), "EN PROCESO");
  sri_.QueueAuthorization({Held(NoVerdict())});
  second_sri_.AnswerFor(Service::kAuthorization, Key(1), Verdict("RECHAZADO"));

  base::Result<std::string> synced;
  std::thread syncing([&] { synced = service_->SyncReceipt(ctx_, in_process, false); });
  ASSERT_TRUE(sri_.WaitForCalls(1)) << "the synchronisation never asked";
  auto other = Read(sale);
  (void)second_.sri->SyncReceipt(ctx_, other, false);
  const auto voided = second_.transactions->VoidTransaction(ctx_, sale, VoidPath::kLocal, admin_);
  sri_.Release();
  syncing.join();

  if (voided) {
    EXPECT_TRUE(sri_.Calls(Service::kReception).empty()) << "the voided sale's invoice was sent";
    EXPECT_EQ(Receipt(sale).SRIStatus, "RECHAZADO");
  } else {
    EXPECT_TRUE(voided.error().Is(base::ErrorKind::InvalidInput)) << voided.error().Message();
  }
}

// Two desktops' synchronisations find one authorization: only the one whose write authorized the
// receipt queues the e-mail.
TEST_F(SendingClaimTest, TwoSynchronisationsFindingOneAuthorizationSendOneEmail) {
  const std::int64_t sale = NewSale(customer_);
  domain::ElectronicReceipt first = Stored(sale, Key(1), "RECIBIDA");
  domain::ElectronicReceipt second = Read(sale);
  sri_.QueueAuthorization({Held(Authorized())});
  second_sri_.QueueAuthorization({Authorized()});

  base::Result<std::string> held;
  std::thread syncing([&] { held = service_->SyncReceipt(ctx_, first, false); });
  ASSERT_TRUE(sri_.WaitForCalls(1)) << "the first synchronisation never asked";
  const auto other = second_.sri->SyncReceipt(ctx_, second, false);
  ASSERT_TRUE(mail_->WaitForCalls(1));
  sri_.Release();
  syncing.join();

  ASSERT_TRUE(held) << held.error().Message();
  ASSERT_TRUE(other) << other.error().Message();
  EXPECT_EQ(*held, "AUTORIZADO");
  EXPECT_EQ(*other, "AUTORIZADO");
  EXPECT_EQ(MailsAfterClose(), 1u) << "the customer got the invoice twice";
}

// Another desktop numbered the sale anew while this one still asked about the earlier key, which
// the authority authorized: it is kept as a set-aside authorized receipt of the sale, shown on
// its voucher with what to do, and never e-mailed.
TEST_F(SendingClaimTest, AnAuthorizationOfAKeyTheSaleNoLongerHoldsIsSetAsideAndShown) {
  const std::int64_t sale = NewSale(customer_);
  domain::ElectronicReceipt earlier = Stored(sale, Key(1), "RECIBIDA");
  Run("UPDATE electronic_receipts SET access_key = '" + Key(2) + "', sri_status = 'PENDIENTE' WHERE transaction_id = " +
      std::to_string(sale));
  sri_.AnswerFor(Service::kAuthorization, Key(1), Authorized());

  const auto synced = service_->SyncReceipt(ctx_, earlier, false);

  ASSERT_TRUE(synced) << synced.error().Message();
  EXPECT_EQ(Column(sale, "sri_status || ' ' || set_aside", Key(1)), "AUTORIZADO true");
  EXPECT_EQ(Column(sale, "authorization_date IS NOT NULL", Key(1)), "t");
  EXPECT_EQ(Receipt(sale).AccessKey, Key(2)) << "the sale's own receipt changed";
  EXPECT_EQ(Receipt(sale).SRIStatus, "PENDIENTE");
  auto voucher = root_->Transactions().GetTransactionByID(
      ctx_, sale, domain::ApplyOptions<domain::TransactionOptions>({domain::WithElectronicReceipt}));
  ASSERT_TRUE(voucher) << voucher.error().Message();
  ASSERT_EQ(voucher->SetAsideAuthorizedKeys, std::vector<std::string>{Key(1)});
  EXPECT_EQ(voucher->ElectronicReceipt->AccessKey, Key(2));
  EXPECT_NE(domain::SetAsideAuthorizedNotice(Key(1)).find("Nota de Crédito"), std::string::npos);
  EXPECT_NE(logs_.ErrorText().find(Key(1)), std::string::npos) << "the set-aside authorization was not logged";
  EXPECT_EQ(MailsAfterClose(), 0u) << "a set-aside authorization was e-mailed";
}

}  // namespace
}  // namespace sorlen::application::service::testing
