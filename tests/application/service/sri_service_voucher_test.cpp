/*
 * Checks two things the service does with a sale's electronic receipt: drawing it as a PDF file
 * and mailing it to the customer again. The tests put a sale and its receipt into a fake store,
 * call the service with the transaction's ID, and examine the returned path or error, the events
 * the store recorded and the temporary files left behind. The table tests build the service once
 * and share its store between cases, so those that damage the data must first restore a working
 * state. Reading the PDF's text needs the pdftotext program on the machine.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "application/service/ride_temp_files.h"
#include "application/service/sri_service.h"
#include "application/service/sri_service_fakes.h"

namespace sorlen::application::service::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kTransactionID = 70;

// The PDF's text as pdftotext reads it.
std::string PdfText(const fs::path& pdf) {
  // The final dash sends the text to standard output, so no text file appears beside the PDF.
  const std::string command = "pdftotext -q '" + pdf.string() + "' -";
  // The deleter closes the pipe on return and is skipped for a null pointer. If the command cannot
  // run, the text stays empty and the caller's search for the title fails.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string text;
  std::array<char, 4096> buffer{};
  while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) text += buffer.data();
  return text;
}

class SriVoucherTest : public SriServiceTest {
 protected:
  // A sale whose latest receipt is stored as given; the transaction read carries it
  // without its document, as the real reads do.
  void StoreSale(const domain::ElectronicReceipt& receipt) {
    domain::Transaction sale;
    sale.ID = kTransactionID;
    domain::ElectronicReceipt summary = receipt;
    // The document is removed from the transaction's copy alone. The full receipt stays in the
    // receipts map, so the service has to fetch it there by access key, and the cases that damage
    // that row rely on this second read.
    summary.XMLContent.clear();
    sale.ElectronicReceipt = summary;
    store_->transactions[kTransactionID] = sale;
    store_->receipts[receipt.AccessKey] = receipt;
  }
  // Back to an active issuer, the customer with e-mail and this one sale; nothing failing.
  void Arrange(const domain::ElectronicReceipt& receipt) {
    // The store outlives a single case, so an error or missing issuer set by one case would
    // otherwise still be there in the next.
    store_->issuer = ActiveIssuerRecord();
    store_->issuer_error.reset();
    store_->transaction_error.reset();
    store_->receipt_error.reset();
    store_->tax_payers = {{kCustomerID, Customer(kCustomerID, "1712345678", kCustomerEmail)}};
    store_->receipts.clear();
    store_->events.clear();
    // This has to come after receipts.clear(), which would otherwise remove the receipt just
    // stored. The transaction needs no clearing, because its fixed ID makes StoreSale overwrite
    // it.
    StoreSale(receipt);
  }
};

TEST_F(SriVoucherTest, GenerateRideDrawsTheLayoutOfTheReceiptsKind) {
  struct Case {
    const char* receipt_type;
    const char* title;
  };
  const Case kCases[] = {{"01", "FACTURA"}, {"04", "NOTA DE CRÉDITO"}};
  auto& service = Service();
  for (const auto& c : kCases) {
    StoreSale(AuthorizedReceipt(Key(1), kCustomerID, c.receipt_type));
    auto path = service.GenerateRide(ctx_, kTransactionID);
    ASSERT_TRUE(path) << c.receipt_type << ": " << path.error().Message();
    EXPECT_EQ(path->parent_path(), temp_.Path());
    // The name must satisfy the project's own test for such files as well as start with the access
    // key.
    EXPECT_TRUE(IsRideTempFileName(path->filename().string())) << *path;
    EXPECT_TRUE(path->filename().string().starts_with("ride-" + Key(1) + "-")) << *path;
    struct stat info {};
    ASSERT_EQ(::stat(path->c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions. 0600 lets the owner read and
    // write and gives nobody else access.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    const std::string text = PdfText(*path);
    EXPECT_NE(text.find(c.title), std::string::npos) << c.receipt_type << "\n" << text;
    EXPECT_NE(text.find(Key(1)), std::string::npos) << "the key is the authorization number";
    // After a successful call the file belongs to the caller, so the test deletes it.
    fs::remove(*path);
  }
}

TEST_F(SriVoucherTest, GenerateRideFailuresNameTheStepAndLeaveNoFile) {
  struct Case {
    const char* what;
    std::function<void(FakeStore&)> arrange;
    // Compared as a prefix, because the broken-document and unfit-key messages go on with details
    // that are not fixed here.
    std::string want;
  };
  const std::string key = Key(2);
  const Case kCases[] = {
      {"transaction unreadable", [](FakeStore& s) { s.transaction_error = base::Error("connection lost"); },
       "error obteniendo transacción: connection lost"},
      {"transaction without receipt", [](FakeStore& s) { s.transactions[kTransactionID].ElectronicReceipt.reset(); },
       "esta transacción no tiene factura electrónica asociada"},
      {"no active issuer", [](FakeStore& s) { s.issuer.reset(); },
       "error obteniendo emisor: no hay un emisor activo configurado"},
      {"issuer unreadable", [](FakeStore& s) { s.issuer_error = base::Error("connection lost"); },
       "error obteniendo emisor: connection lost"},
      {"receipt row gone", [key](FakeStore& s) { s.receipts.erase(key); },
       "el recibo electrónico no se encontró en la base de datos"},
      {"receipt unreadable", [](FakeStore& s) { s.receipt_error = base::Error("connection lost"); },
       "error recuperando contenido XML: connection lost"},
      {"invoice document broken", [key](FakeStore& s) { s.receipts[key].XMLContent = "<factura>"; },
       "error al leer XML de Factura: "},
      {"credit-note document broken",
       [key](FakeStore& s) {
         // The type is changed in the stored row and in the transaction's copy so that both agree,
         // and the broken document is then read as a credit note.
         s.receipts[key].ReceiptType = "04";
         s.receipts[key].XMLContent = "<notaCredito>";
         s.transactions[kTransactionID].ElectronicReceipt->ReceiptType = "04";
       },
       "error al leer XML de Nota de Crédito: "},
      {"key unfit for a file name",
       [key](FakeStore& s) {
         // The receipt is stored under the altered key and the sale points to it, so the lookup
         // succeeds and the failure comes at the file name. With "../" in front, such a name would
         // lead out of the temporary directory.
         auto receipt = s.receipts[key];
         receipt.AccessKey = "../" + key;
         s.receipts[receipt.AccessKey] = receipt;
         s.transactions[kTransactionID].ElectronicReceipt->AccessKey = receipt.AccessKey;
       },
       "error creando archivo temporal: access key"},
  };
  auto& service = Service();
  for (const auto& c : kCases) {
    Arrange(AuthorizedReceipt(key, kCustomerID));
    c.arrange(*store_);

    auto path = service.GenerateRide(ctx_, kTransactionID);
    ASSERT_FALSE(path) << c.what;
    EXPECT_TRUE(path.error().Message().starts_with(c.want)) << c.what << ": " << path.error().Message();
    EXPECT_TRUE(FilesLeft().empty()) << c.what;
  }
}

TEST_F(SriVoucherTest, ResendReportsTheDeliverysRealOutcome) {
  struct Case {
    const char* what;
    std::function<void(FakeStore&, FakeMailService&)> arrange;
    std::string want;  // empty: success
    // Tells whether the store must record the "flag:" event for this key, which happens when the
    // mail went out.
    bool flagged;
  };
  const std::string key = Key(3);
  // The final consumer case keeps its e-mail address and changes the identification to
  // 9999999999999, yet gets the same error as a customer without an address. The unauthorized case
  // alters the stored row and leaves the transaction's copy authorized, so the decision must rest
  // on the row.
  const Case kCases[] = {
      {"delivered", [](FakeStore&, FakeMailService&) {}, "", true},
      {"mail service fails",
       [](FakeStore&, FakeMailService& m) { m.Script({base::Fail("resend api error: 401 invalid key")}); },
       "resend api error: 401 invalid key", false},
      {"customer without e-mail", [](FakeStore& s, FakeMailService&) { s.tax_payers[kCustomerID].Email.clear(); },
       "el cliente no tiene un correo electrónico registrado", false},
      {"final consumer", [](FakeStore& s, FakeMailService&) { s.tax_payers[kCustomerID].Identification = "9999999999999"; },
       "el cliente no tiene un correo electrónico registrado", false},
      {"transaction unreadable", [](FakeStore& s, FakeMailService&) { s.transaction_error = base::Error("boom"); },
       "boom", false},
      {"no receipt", [](FakeStore& s, FakeMailService&) { s.transactions[kTransactionID].ElectronicReceipt.reset(); },
       "no receipt found", false},
      {"receipt unreadable", [](FakeStore& s, FakeMailService&) { s.receipt_error = base::Error("boom"); }, "boom",
       false},
      {"not yet authorized", [key](FakeStore& s, FakeMailService&) { s.receipts[key].SRIStatus = "RECIBIDA"; },
       "only authorized receipts can be resent", false},
  };
  auto& service = Service();
  for (const auto& c : kCases) {
    Arrange(AuthorizedReceipt(key, kCustomerID));
    // Clears a failure scripted by an earlier case. It must stand before arrange, which may script
    // a new one.
    mail_->Script({});
    c.arrange(*store_, *mail_);

    // The delivery has ended when the call returns: its outcome is the answer.
    auto resent = service.ResendEmail(ctx_, kTransactionID);
    if (c.want.empty()) {
      EXPECT_TRUE(resent) << c.what << ": " << resent.error().Message();
    } else {
      ASSERT_FALSE(resent) << c.what;
      EXPECT_EQ(resent.error().Message(), c.want) << c.what;
    }
    const auto events = store_->Events();
    // The exact count also catches a delivery that is flagged twice.
    EXPECT_EQ(std::count(events.begin(), events.end(), "flag:" + key), c.flagged ? 1 : 0) << c.what;
    EXPECT_TRUE(FilesLeft().empty()) << c.what;
  }
}

// A caller that gives up gets its context's error at once; the e-mail still goes out.
TEST_F(SriVoucherTest, ResendReturnsWhenTheCallerCancelsAndTheDeliveryGoesOn) {
  StoreSale(AuthorizedReceipt(Key(4), kCustomerID));
  // Keeps the mail call from finishing, so the resend is still under way when the caller cancels.
  sorlen::testing::ScopedHold held(*mail_);
  auto& service = Service();
  // A derived context, so that cancelling it leaves ctx_ untouched.
  const base::Context caller = ctx_.WithCancel();
  auto resent = std::async(std::launch::async, [&] { return service.ResendEmail(caller, kTransactionID); });
  // Cancelling before the mail call has begun would test a different path, in which the delivery
  // might not start.
  ASSERT_TRUE(mail_->WaitForCalls(1));
  caller.Cancel();
  // The mail is still held at this point, so get() returns only if the service stops waiting for
  // it.
  const auto outcome = resent.get();
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(base::IsCanceled(outcome.error())) << outcome.error().Message();

  held.Release();
  // The delivery now finishes on its own with no caller to wait for, so the test polls until both
  // events are there. The comparison below then also fixes their order: mailed first, flagged
  // after.
  sorlen::testing::Eventually([&] { return store_->Events().size() >= 2; });
  EXPECT_EQ(store_->Events(), (std::vector<std::string>{"mailed:" + Key(4), "flag:" + Key(4)}));
}

}  // namespace
}  // namespace sorlen::application::service::testing
