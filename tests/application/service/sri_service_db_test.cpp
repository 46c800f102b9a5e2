// SriService over a real database: the reads and the e-mail flag go through the repositories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "application/service/sri_service.h"
#include "application/service/sri_service_fakes.h"
#include "domain/codes.h"
#include "infrastructure/persistence/seeded_rows.h"
#include "infrastructure/persistence/unit_of_work.h"

namespace sorlen::application::service::testing {
namespace {

namespace fs = std::filesystem;

// Runs the service and its workers against real tables; only the mail service is a fake. That
// makes it possible to check that the e-mail flag really reaches the row.
class SriServiceDbTest : public sorlen::testing::SeededTest {
 protected:
  void SetUp() override {
    domain::Issuer issuer = ActiveIssuerRecord();
    issuer.MainAddress = "Quito";
    issuer.EstablishmentAddress = "Quito";
    issuer.EstablishmentCode = "001";
    issuer.EmissionPointCode = "002";
    issuer.SignaturePath = "/firmas/clavo.p12";
    ASSERT_TRUE(uow_->Issuers().Create(ctx_, issuer));
    // Read after Create, since the ID set by ActiveIssuerRecord is just a placeholder; the
    // receipts below must refer to the stored issuer.
    issuer_id_ = issuer.ID;
    service_ = NewSriService(root_, nullptr, mail_, logs_.Info(), logs_.Error(), {.TempDir = temp_.Path()});
    // With one-millisecond waits, a delivery that uses up its three attempts ends quickly.
    service_->SetDurations(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
  }
  // The workers run on threads of their own, so they are told to stop while the database and the
  // other members still exist.
  void TearDown() override { service_->Close(); }

  std::int64_t NewCustomer(const std::string& identification, const std::string& email) {
    domain::TaxPayer customer = Customer(0, identification, email);
    EXPECT_TRUE(uow_->TaxPayers().Create(ctx_, customer));
    return customer.ID;
  }

  // A sale with an authorized receipt to `customer_id`, as the emission leaves it.
  domain::ElectronicReceipt AuthorizedSale(int n, std::int64_t customer_id, const std::string& type = "01") {
    // AuthorizedReceipt fills in fixed transaction and issuer numbers that fit the in-memory
    // tests. Here they are replaced by rows that exist, because the receipt is stored in real
    // tables.
    const std::int64_t sale = InsertTransaction("115.00", "2025-06-12", account_id_, sales_id_);
    domain::ElectronicReceipt receipt = AuthorizedReceipt(Key(n), customer_id, type);
    receipt.TransactionID = sale;
    receipt.IssuerID = issuer_id_;
    receipt.SRIStatus = std::string(domain::kStatusRecibida);  // authorized below, as the answer is recorded
    EXPECT_TRUE(uow_->ElectronicReceipts().Create(ctx_, receipt));
    EXPECT_TRUE(uow_->ElectronicReceipts().RecordAuthorization(ctx_, sale, receipt.AccessKey, "",
                                                               "Autorización Exitosa", receipt.AuthorizationDate));
    // Reads the row back so that tests compare the mailed document with what the database holds,
    // not with the object built here.
    auto stored = uow_->ElectronicReceipts().GetByAccessKey(ctx_, receipt.AccessKey, {});
    EXPECT_TRUE(stored) << (stored ? "" : stored.error().Message());
    return stored.value_or(receipt);
  }
  // The flag comes back as database text, "t" or "f".
  std::string EmailSent(const std::string& key) {
    return Scalar("SELECT email_sent FROM electronic_receipts WHERE access_key = '" + key + "'");
  }

  // Needed only because FakeMailService records its events in a store; the repositories of this
  // fixture do not use it. It stands before mail_, which is built from it.
  std::shared_ptr<FakeStore> events_ = std::make_shared<FakeStore>();
  std::shared_ptr<FakeMailService> mail_ = std::make_shared<FakeMailService>(events_);
  std::shared_ptr<domain::UnitOfWork> root_ = infrastructure::persistence::NewUnitOfWork(pool_);
  TestLogs logs_;
  sorlen::testing::TempDir temp_;
  std::shared_ptr<SriService> service_;
  std::int64_t issuer_id_ = 0;
  // These initializers run while the fixture is constructed, before SetUp, so the base class must
  // already have its database connection by then.
  std::int64_t account_id_ = InsertAccount("Caja");
  std::int64_t sales_id_ = InsertCategory("Ventas", "Ingreso");
};

TEST_F(SriServiceDbTest, AQueuedDeliveryMailsTheCustomerAndStoresTheFlag) {
  const auto receipt = AuthorizedSale(1, NewCustomer("1712345678", kCustomerEmail));
  ASSERT_EQ(EmailSent(receipt.AccessKey), "f");
  ASSERT_TRUE(service_->QueueDelivery(receipt));
  // The success line is logged after the flag is stored, so once it appears the row can be read
  // without a further wait.
  ASSERT_TRUE(logs_.WaitFor(false, "[SRI-WORKER] Entrega exitosa: " + receipt.AccessKey)) << logs_.ErrorText();

  const auto mails = mail_->Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].recipient, kCustomerEmail);
  EXPECT_EQ(mails[0].xml, receipt.XMLContent);
  EXPECT_EQ(EmailSent(receipt.AccessKey), "t");
}

// The seeded final consumer has no address: its sales are never mailed.
TEST_F(SriServiceDbTest, TheSeededFinalConsumerIsNeverMailed) {
  const auto receipt = AuthorizedSale(2, FinalConsumerID());
  ASSERT_TRUE(service_->QueueDelivery(receipt));
  // Waits for the final message, not for the first failure, so that all three attempts are in the
  // log when they are counted.
  ASSERT_TRUE(logs_.WaitFor(true, "[SRI-WORKER] ERROR CRÍTICO: Se agotaron los reintentos para " + receipt.AccessKey));
  EXPECT_EQ(TestLogs::Count(logs_.ErrorText(), ": el cliente no tiene un correo electrónico registrado"), 3u);
  EXPECT_TRUE(mail_->Mails().empty());
  EXPECT_EQ(EmailSent(receipt.AccessKey), "f");
}

TEST_F(SriServiceDbTest, ResendReadsTheDocumentByKeyAndReportsTheOutcome) {
  const auto mailed = AuthorizedSale(3, NewCustomer("1712345678", kCustomerEmail));
  // Resending works on the calling thread and returns the outcome, so no log has to be awaited
  // before the checks.
  ASSERT_TRUE(service_->ResendEmail(ctx_, mailed.TransactionID));
  EXPECT_EQ(EmailSent(mailed.AccessKey), "t");
  ASSERT_EQ(mail_->Mails().size(), 1u);
  EXPECT_EQ(mail_->Mails()[0].xml, mailed.XMLContent);

  const auto silent = AuthorizedSale(4, NewCustomer("1798765432001", ""));
  auto resent = service_->ResendEmail(ctx_, silent.TransactionID);
  ASSERT_FALSE(resent);
  EXPECT_EQ(resent.error().Message(), "el cliente no tiene un correo electrónico registrado");
  EXPECT_EQ(EmailSent(silent.AccessKey), "f");

  // The same receipt now fails for another reason: the status is checked before the customer's
  // address, otherwise the missing e-mail would be reported again.
  Run("UPDATE electronic_receipts SET sri_status = 'RECIBIDA' WHERE access_key = '" + silent.AccessKey + "'");
  resent = service_->ResendEmail(ctx_, silent.TransactionID);
  ASSERT_FALSE(resent);
  EXPECT_EQ(resent.error().Message(), "only authorized receipts can be resent");

  const std::int64_t bare = InsertTransaction("10.00", "2025-06-12", account_id_, sales_id_);
  resent = service_->ResendEmail(ctx_, bare);
  ASSERT_FALSE(resent);
  EXPECT_EQ(resent.error().Message(), "no receipt found");
  // Neither the successful resend nor the refused ones may leave a temporary file behind.
  EXPECT_TRUE(fs::is_empty(temp_.Path()));
}

TEST_F(SriServiceDbTest, GenerateRideDrawsTheStoredDocument) {
  const auto receipt = AuthorizedSale(5, NewCustomer("1712345678", kCustomerEmail), "04");
  auto path = service_->GenerateRide(ctx_, receipt.TransactionID);
  ASSERT_TRUE(path) << path.error().Message();
  EXPECT_TRUE(sorlen::testing::ReadFile(*path).starts_with("%PDF-"));
  // The caller owns the file that GenerateRide returns, so the test deletes it.
  fs::remove(*path);

  const std::int64_t bare = InsertTransaction("10.00", "2025-06-12", account_id_, sales_id_);
  path = service_->GenerateRide(ctx_, bare);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().Message(), "esta transacción no tiene factura electrónica asociada");
}

}  // namespace
}  // namespace sorlen::application::service::testing
