/*
 * Sends receipts through the service's queue and worker threads, then checks what was mailed,
 * flagged, logged and left on disk. What the fakes hold or answer is set up before Service()
 * starts the workers. After queueing, a test waits for the log line that ends the delivery, and
 * only then reads the other state, because the work happens on other threads. A delivery gets at
 * most three attempts: success ends with "Entrega exitosa" in the information log, and giving up
 * ends with "ERROR CRÍTICO" in the error log. The store's event list shows the order of mailing
 * and flagging.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "application/service/ride_temp_files.h"
#include "application/service/sri_service.h"
#include "application/service/sri_service_fakes.h"
#include "support/test_env.h"

namespace sorlen::application::service::testing {
namespace {

namespace fs = std::filesystem;

// Names for the first argument of TestLogs::WaitFor, which picks the log to search.
constexpr bool kErrorLog = true;
constexpr bool kInfoLog = false;

TEST_F(SriServiceTest, AnAuthorizedReceiptIsMailedWithItsPrivateFilesAndFlagged) {
  auto& service = Service();
  const auto receipt = AuthorizedReceipt(Key(1), kCustomerID);
  ASSERT_TRUE(service.QueueDelivery(receipt));
  // This line is the last step of a delivery: the flag is set and the files are deleted before it,
  // so the checks below need no further wait.
  ASSERT_TRUE(logs_.WaitFor(kInfoLog, "[SRI-WORKER] Entrega exitosa: " + Key(1)));

  const auto mails = mail_->Mails();
  ASSERT_EQ(mails.size(), 1u);
  const SentMail& mail = mails[0];
  EXPECT_EQ(mail.recipient, kCustomerEmail);
  EXPECT_EQ(mail.access_key, Key(1));
  EXPECT_EQ(mail.xml, receipt.XMLContent);
  // The fake read the file during the call. By now it is gone, so its content can only be checked
  // through this copy.
  EXPECT_TRUE(mail.pdf.starts_with("%PDF-")) << "the RIDE was drawn before sending";
  // Readable and writable by the owner alone, since both files hold a customer's invoice.
  EXPECT_EQ(mail.pdf_mode, 0600u);
  EXPECT_EQ(mail.xml_mode, 0600u);
  EXPECT_EQ(mail.pdf_path.parent_path(), temp_.Path());
  EXPECT_TRUE(IsRideTempFileName(mail.pdf_path.filename().string())) << mail.pdf_path;
  EXPECT_TRUE(mail.pdf_path.filename().string().starts_with("ride-" + Key(1) + "-")) << mail.pdf_path;
  EXPECT_TRUE(mail.xml_path.filename().string().starts_with("factura-")) << mail.xml_path;

  // The flag has to follow the mail: set earlier, it would mark a receipt as sent even if the
  // sending then failed.
  EXPECT_EQ(store_->Events(), (std::vector<std::string>{"mailed:" + Key(1), "flag:" + Key(1)}));
  EXPECT_TRUE(FilesLeft().empty()) << "the attempt's files are deleted";

  const std::string info = logs_.InfoText();
  EXPECT_EQ(TestLogs::Count(info, "[SRI-WORKER] Iniciando worker de entrega de comprobantes..."), 3u);
  EXPECT_EQ(TestLogs::Count(info, "[SRI-WORKER] Procesando entrega para clave: " + Key(1)), 1u);
  EXPECT_EQ(logs_.ErrorText(), "");
}

TEST_F(SriServiceTest, ASecondAttemptThatSucceedsSetsTheFlagOnlyAfterTheRealSuccess) {
  // One scripted failure; when the script is used up the fake answers with success, so the second
  // attempt goes through.
  mail_->Script({base::Fail("resend api error: servicio no disponible")});
  auto& service = Service();
  ASSERT_TRUE(service.QueueDelivery(AuthorizedReceipt(Key(2), kCustomerID)));
  ASSERT_TRUE(logs_.WaitFor(kInfoLog, "[SRI-WORKER] Entrega exitosa: " + Key(2)));

  EXPECT_EQ(store_->Events(),
            (std::vector<std::string>{"mail-failed:" + Key(2), "mailed:" + Key(2), "flag:" + Key(2)}));
  const std::string errors = logs_.ErrorText();
  EXPECT_EQ(TestLogs::Count(errors, "[SRI-WORKER] Intento 1 fallido para " + Key(2) +
                                        ": resend api error: servicio no disponible\n"),
            1u)
      << errors;
  // Counts the failure word for any attempt, so a second failure under another number would be
  // noticed as well.
  EXPECT_EQ(TestLogs::Count(errors, "fallido"), 1u) << errors;
  EXPECT_EQ(TestLogs::Count(errors, "ERROR CRÍTICO"), 0u) << errors;
  EXPECT_TRUE(FilesLeft().empty());
}

TEST_F(SriServiceTest, ThreeFailuresWaitLongerEachTimeThenGiveUpWithoutTheFlag) {
  // With this value the waits are at least 60 ms before the second attempt and 120 ms before the
  // third.
  const auto retry_wait = 60ms;
  const base::Status down = base::Fail("resend api error: timeout");
  mail_->Script({down, down, down});
  auto& service = Service(retry_wait);
  ASSERT_TRUE(service.QueueDelivery(AuthorizedReceipt(Key(3), kCustomerID)));
  ASSERT_TRUE(logs_.WaitFor(kErrorLog, "[SRI-WORKER] ERROR CRÍTICO: Se agotaron los reintentos para " + Key(3)));

  const auto mails = mail_->Mails();
  ASSERT_EQ(mails.size(), 3u);
  // The times are taken as each call comes in, so the gap also includes drawing the RIDE. Only a
  // lower bound can be checked; an upper one would depend on the machine's load.
  EXPECT_GE(mails[1].at - mails[0].at, retry_wait) << "first wait: the retry wait";
  EXPECT_GE(mails[2].at - mails[1].at, 2 * retry_wait) << "second wait: twice the retry wait";
  for (const auto& event : store_->Events()) EXPECT_FALSE(event.starts_with("flag:")) << event;

  const std::string errors = logs_.ErrorText();
  for (int attempt = 1; attempt <= 3; ++attempt) {
    EXPECT_EQ(TestLogs::Count(errors, "[SRI-WORKER] Intento " + std::to_string(attempt) + " fallido para " +
                                          Key(3) + ": resend api error: timeout"),
              1u)
        << errors;
  }
  EXPECT_EQ(TestLogs::Count(logs_.InfoText(), "Entrega exitosa"), 0u);
  EXPECT_TRUE(FilesLeft().empty());
}

// No address to send to: every attempt draws the RIDE, fails, and cleans up; nobody is
// mailed. The final consumer counts as without address whatever its row holds.
TEST_F(SriServiceTest, ReceiptsWithoutARecipientAreNeverMailed) {
  struct Case {
    const char* what;
    std::int64_t tax_payer_id;
  };
  store_->tax_payers[21] = Customer(21, "1798765432001", "");
  store_->tax_payers[22] = Customer(22, "9999999999999", "");
  // Has an address on purpose: the identification alone must stop the mail, whatever else the row
  // says.
  store_->tax_payers[23] = Customer(23, "9999999999999", "ventas@negocio.ec");
  const Case kCases[] = {
      {"customer without e-mail", 21},
      {"final consumer as seeded", 22},
      {"final consumer holding an address", 23},
      {"customer that cannot be read", 404},
  };
  auto& service = Service();
  // Gives keys 31 to 34, one for each case, so that messages from earlier cases in the shared log
  // are not counted again.
  int n = 30;
  for (const auto& c : kCases) {
    const std::string key = Key(++n);
    ASSERT_TRUE(service.QueueDelivery(AuthorizedReceipt(key, c.tax_payer_id))) << c.what;
    ASSERT_TRUE(logs_.WaitFor(kErrorLog, "[SRI-WORKER] ERROR CRÍTICO: Se agotaron los reintentos para " + key))
        << c.what;
    const std::string errors = logs_.ErrorText();
    for (int attempt = 1; attempt <= 3; ++attempt) {
      EXPECT_EQ(TestLogs::Count(errors, "[SRI-WORKER] Intento " + std::to_string(attempt) + " fallido para " + key +
                                            ": el cliente no tiene un correo electrónico registrado\n"),
                1u)
          << c.what << "\n" << errors;
    }
    EXPECT_TRUE(FilesLeft().empty()) << c.what;
  }
  EXPECT_TRUE(mail_->Mails().empty());
  // Not even a "mail-failed:" event: the mail service was never called, and no flag was written.
  EXPECT_TRUE(store_->Events().empty());
}

TEST_F(SriServiceTest, WithoutAnActiveIssuerTheAttemptFails) {
  // The lookup itself still succeeds and yields no issuer, which is a different path from a
  // failing query.
  store_->issuer.reset();
  auto& service = Service();
  ASSERT_TRUE(service.QueueDelivery(AuthorizedReceipt(Key(4), kCustomerID)));
  ASSERT_TRUE(logs_.WaitFor(kErrorLog, "[SRI-WORKER] ERROR CRÍTICO: Se agotaron los reintentos para " + Key(4)));
  EXPECT_EQ(TestLogs::Count(logs_.ErrorText(), ": no hay un emisor activo configurado\n"), 3u);
  EXPECT_TRUE(mail_->Mails().empty());
  EXPECT_TRUE(FilesLeft().empty());
}

// An unreadable stored document still gets a RIDE (an empty one) and the e-mail.
TEST_F(SriServiceTest, AnUnreadableDocumentIsStillDelivered) {
  auto receipt = AuthorizedReceipt(Key(5), kCustomerID, "04");
  receipt.XMLContent = "<notaCredito><roto>";
  auto& service = Service();
  ASSERT_TRUE(service.QueueDelivery(receipt));
  ASSERT_TRUE(logs_.WaitFor(kInfoLog, "[SRI-WORKER] Entrega exitosa: " + Key(5)));
  const auto mails = mail_->Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_TRUE(mails[0].pdf.starts_with("%PDF-"));
  // The stored text is attached as it is, broken or not; only the drawing tries to parse it.
  EXPECT_EQ(mails[0].xml, "<notaCredito><roto>");
}

// Three workers each hold a delivery at the mail service; the queue then takes 100 more and
// drops the next one, which is never delivered.
TEST_F(SriServiceTest, AFullQueueDropsTheNewTask) {
  // The hold must be in place before the first receipt is queued, or a worker could finish its
  // delivery and take another one.
  sorlen::testing::ScopedHold held(*mail_);
  auto& service = Service();
  int n = 1000;
  for (int i = 0; i < SriService::kWorkerCount; ++i) ASSERT_TRUE(service.QueueDelivery(AuthorizedReceipt(Key(++n), kCustomerID)));
  // Makes sure each worker has taken its task off the queue. Without this wait, some of the first
  // three could still fill places in the queue, and one of the next 100 would be refused.
  ASSERT_TRUE(mail_->WaitForCalls(SriService::kWorkerCount));
  for (std::size_t i = 0; i < SriService::kQueueCapacity; ++i) {
    ASSERT_TRUE(service.QueueDelivery(AuthorizedReceipt(Key(++n), kCustomerID))) << i;
  }
  // The keys run from 1001 to 1003 for the workers and 1004 to 1103 for the queue, so the refused
  // one is 1104.
  const std::string dropped = Key(++n);
  EXPECT_FALSE(service.QueueDelivery(AuthorizedReceipt(dropped, kCustomerID)));
  EXPECT_EQ(TestLogs::Count(logs_.ErrorText(), "[SRI-WORKER] Cola de entrega llena: se descarta la entrega de " +
                                                   dropped + "\n"),
            1u);

  held.Release();
  const std::size_t queued = SriService::kWorkerCount + SriService::kQueueCapacity;
  // All 103 accepted deliveries have to succeed: a refused task must not disturb those already
  // waiting.
  ASSERT_TRUE(logs_.WaitFor(kInfoLog, "[SRI-WORKER] Entrega exitosa: ", queued));
  service.Close();
  EXPECT_EQ(mail_->Mails().size(), queued);
  for (const auto& mail : mail_->Mails()) EXPECT_NE(mail.access_key, dropped);
  EXPECT_EQ(TestLogs::Count(logs_.InfoText(), "[SRI-WORKER] Worker detenido completamente."), 1u);
}

}  // namespace
}  // namespace sorlen::application::service::testing
