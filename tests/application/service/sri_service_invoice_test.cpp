// Invoice emission against a real database and the loopback authority.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <pqxx/pqxx>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "application/service/two_desktops_fixture.h"
#include "sri/document_signer.h"
#include "sri/signing_certificate.h"
#include "support/load_gate.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

// Tests of EmitirFactura that script the authority's answers through sri_, emit one or more sales,
// then compare four things: the returned result, the receipt row, the requests the authority
// recorded and the series counter read with Sequence. A row and a request are checked apart
// because an emission can fail after its row is written, or be refused before any row exists.
// Queued answers and recorded calls outlive a single emission, so tests that emit in a loop or
// more than once clear them where a later check counts calls.
class InvoiceEmissionTest : public SriEmissionTest {
 protected:
  // The signed document the authority received for the transaction's receipt.
  std::string Sent(std::size_t index = 0) {
    // The index counts reception calls still on record, so after ClearCalls index 0 is the next
    // document sent. Past the end the result is an empty string, which makes a comparison fail
    // with a readable message instead of reading outside the vector.
    const auto calls = sri_.Calls(Service::kReception);
    return index < calls.size() ? calls[index].payload : std::string();
  }
};

// Each row of the table scripts the answers of the two services and names the outcome they must
// lead to. A reception fault fails the emission, while a fault of the authorization request does
// not: the document was already received, so the row stays RECIBIDA and the call succeeds.
TEST_F(InvoiceEmissionTest, TheAuthorityAnswersDecideTheStoredStatus) {
  struct Case {
    const char* name;
    std::vector<SriAnswer> reception;
    std::vector<SriAnswer> authorization;
    std::string error;  // empty: success
    std::string status;
    std::string message;
    bool asked;                  // the authorization service was asked
    bool copy_stored = false;    // the authority's copy replaced the signed document
    bool date_stored = false;    // the authorization date is kAuthorizedAt
  };
  // A well-formed document for a key that is not the sale's. The row using it expects the verdict
  // to be accepted and the copy left out, so the signed document stays stored.
  const std::string other_key_copy = Document("01", Key(99));
  // A returned document splits on its identifier. With 35 the emission ends as DEVUELTA with an
  // error and the authorization service is not asked; with 43 or 70 the authority already knows
  // the key, so the question follows and its answer decides. 43 with no verdict gives EN PROCESO,
  // 70 with a verdict gives AUTORIZADO.
  const Case kCases[] = {
      {"received, then authorized", {Received()}, {Authorized()}, "", "AUTORIZADO", "Autorización Exitosa", true,
       true, true},
      {"returned with identifier 35", {Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")}, {},
       "comprobante devuelto (35): ARCHIVO NO CUMPLE ESTRUCTURA XML", "DEVUELTA", "ARCHIVO NO CUMPLE ESTRUCTURA XML",
       false},
      {"returned with 43 is in processing", {Returned("43", "CLAVE ACCESO REGISTRADA")}, {NoVerdict()}, "",
       "EN PROCESO", "SRI: CLAVE ACCESO REGISTRADA", true},
      {"returned with 70, then authorized", {Returned("70", "CLAVE DE ACCESO EN PROCESAMIENTO")}, {Authorized()}, "",
       "AUTORIZADO", "Autorización Exitosa", true, true, true},
      {"returned without messages", {ReturnedWithoutMessages()}, {NoVerdict()}, "", "PENDIENTE", "", true},
      {"reception fails", {Fault()}, {}, "SRI SOAP FAULT: Servicio no disponible", "ERROR_RED",
       "SRI SOAP FAULT: Servicio no disponible", false},
      {"not authorized", {Received()}, {Verdict("NO AUTORIZADO")}, "", "NO AUTORIZADO", "No autorizado", true, false,
       true},
      {"no verdict yet", {Received()}, {NoVerdict()}, "", "RECIBIDA", "Enviado a SRI", true},
      {"authorization request fails", {Received()}, {Fault()}, "", "RECIBIDA", "Enviado a SRI", true},
      {"authorized without a copy", {Received()}, {Verdict("AUTORIZADO")}, "", "AUTORIZADO", "Autorización Exitosa",
       true, false, true},
      {"authorized with the copy of another key", {Received()}, {Verdict("AUTORIZADO", other_key_copy)}, "",
       "AUTORIZADO", "Autorización Exitosa", true, false, true},
      {"authorized with an unreadable date", {Received()}, {Verdict("AUTORIZADO", "", "", "ayer")}, "", "AUTORIZADO",
       "Autorización Exitosa", true},
      {"authorized with an unreadable copy", {Received()}, {Verdict("AUTORIZADO", "<factura><sin-cerrar>")}, "",
       "AUTORIZADO", "Autorización Exitosa", true, false, true},
  };
  const std::int64_t customer = NewCustomer("1712345678");
  for (const auto& c : kCases) {
    // The checks below count the calls of one case. Without a fresh record the second case would
    // find two reception calls where exactly one is required.
    sri_.Reset();
    sri_.QueueReception(c.reception);
    sri_.QueueAuthorization(c.authorization);
    const std::int64_t sale = NewSale(customer);

    const auto emitted = service_->EmitirFactura(ctx_, sale, Password());

    // The error is read only on failure; a success is turned into an empty string so that one
    // comparison covers both outcomes.
    EXPECT_EQ(emitted ? "" : emitted.error().Message(), c.error) << c.name;
    const auto receipt = Receipt(sale);
    EXPECT_EQ(receipt.SRIStatus, c.status) << c.name;
    EXPECT_EQ(receipt.SRIMessage, c.message) << c.name;
    EXPECT_EQ(sri_.Calls(Service::kAuthorization).size(), c.asked ? 1u : 0u) << c.name;
    ASSERT_EQ(sri_.Calls(Service::kReception).size(), 1u) << c.name;
    // The stored XML must equal, byte for byte, what was sent. Where the authority's copy takes
    // its place, the expected text is the same document followed by kCopyMark, which tells the
    // copy from the original.
    EXPECT_EQ(receipt.XMLContent, Sent() + (c.copy_stored ? kCopyMark : "")) << c.name;
    // PostgreSQL compares the two instants, so the session's time zone and date format play no
    // part. A row without a date makes the comparison null rather than false, hence the expected
    // "NULL" and not "f".
    EXPECT_EQ(Scalar("SELECT authorization_date = '" + std::string(kAuthorizedAt) +
                     "'::timestamptz FROM electronic_receipts WHERE id = " + std::to_string(receipt.ID)),
              c.date_stored ? "t" : "NULL")
        << c.name;
  }
}

TEST_F(InvoiceEmissionTest, AnUnreachableAuthorityLeavesErrorRed) {
  const std::int64_t sale = NewSale(NewCustomer("1712345678"));
  // Breaks the connection itself, unlike a queued Fault, which is an answer from a reachable
  // authority. Both end in ERROR_RED, but with different messages.
  Unreachable();

  const auto emitted = service_->EmitirFactura(ctx_, sale, Password());

  ASSERT_FALSE(emitted);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest, which depends on the transport, free. The row must then hold the same full message the
  // caller got.
  EXPECT_EQ(emitted.error().Message().rfind("error de conexión SRI: ", 0), 0u) << emitted.error().Message();
  EXPECT_EQ(Receipt(sale).SRIStatus, "ERROR_RED");
  EXPECT_EQ(Receipt(sale).SRIMessage, emitted.error().Message());
}

TEST_F(InvoiceEmissionTest, TheDocumentCarriesTheDrawnNumberItsKeyAndTheCustomer) {
  const std::int64_t customer = NewCustomer("1712345678");
  // The explicit day fixes the date part of the key: 20 February 2026 becomes the digits 20022026.
  // A key dated by the day the test runs would fail the check below.
  const std::int64_t sale = NewSale(customer, Day(2026, 2, 20));
  sri_.QueueAuthorization({Authorized()});

  ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password()));

  const auto receipt = Receipt(sale);
  const auto parts = sri::SplitAccessKey(receipt.AccessKey);
  ASSERT_TRUE(parts) << receipt.AccessKey;
  EXPECT_EQ(parts->DateDigits, "20022026");
  EXPECT_EQ(parts->CodDoc, "01");
  EXPECT_EQ(parts->Ruc, kRuc);
  EXPECT_EQ(parts->Environment, "1");
  EXPECT_EQ(parts->Establishment + parts->EmissionPoint, "001002");
  EXPECT_EQ(parts->Sequential, "000000001");
  EXPECT_EQ(Sequence("01"), "1");  // the series' first invoice created its point
  EXPECT_EQ(receipt.ReceiptType, "01");
  EXPECT_EQ(receipt.TaxPayerID, customer);
  EXPECT_EQ(receipt.Environment, 1);

  // Parses the document that was sent, so the key and number inside the XML are compared with the
  // row. A mismatch between the two would otherwise pass, as each could be valid by itself.
  const auto factura = sri::UnmarshalFactura(Sent());
  ASSERT_TRUE(factura) << factura.error().Message();
  EXPECT_EQ(factura->InfoTributaria.ClaveAcceso, receipt.AccessKey);
  EXPECT_EQ(factura->InfoTributaria.Secuencial, "000000001");
  EXPECT_EQ(factura->InfoFactura.IdentificacionComprador, "1712345678");
  EXPECT_EQ(factura->InfoFactura.DireccionComprador, "Calle Larga 5-10, Cuenca");
  EXPECT_EQ(sri_.Calls().front().environment, "pruebas");

  // The authorized invoice goes to the customer.
  ASSERT_TRUE(mail_->WaitForCalls(1));
  EXPECT_EQ(mail_->Mails().front().access_key, receipt.AccessKey);
  EXPECT_EQ(mail_->Mails().front().recipient, kCustomerEmail);
}

TEST_F(InvoiceEmissionTest, ASaleWithoutCustomerCreatesTheFinalConsumerOnce) {
  // The addresses go first because their tax_payer_id names the row deleted next. With both gone,
  // the first emission has to create the final consumer itself.
  Run("DELETE FROM tax_payer_addresses WHERE tax_payer_id = " + std::to_string(FinalConsumerID()));
  Run("DELETE FROM tax_payers WHERE identification = '9999999999999'");
  // Neither sale names a customer. The first emission creates the shared row and the second must
  // find it; a second insert would make the count below 2.
  const std::int64_t first = NewSale(std::nullopt);
  const std::int64_t second = NewSale(std::nullopt);

  ASSERT_TRUE(service_->EmitirFactura(ctx_, first, Password()));
  ASSERT_TRUE(service_->EmitirFactura(ctx_, second, Password()));

  EXPECT_EQ(Scalar("SELECT count(*) FROM tax_payers WHERE identification = '9999999999999'"), "1");
  const std::int64_t final_consumer = FinalConsumerID();
  EXPECT_EQ(Receipt(first).TaxPayerID, final_consumer);
  EXPECT_EQ(Receipt(second).TaxPayerID, final_consumer);
  // Index 1 is the second document sent, the one built from the row that was found rather than
  // created.
  const auto factura = sri::UnmarshalFactura(Sent(1));
  ASSERT_TRUE(factura) << factura.error().Message();
  EXPECT_EQ(factura->InfoFactura.IdentificacionComprador, "9999999999999");
  EXPECT_EQ(factura->InfoFactura.RazonSocialComprador, "CONSUMIDOR FINAL");
}

TEST_F(InvoiceEmissionTest, AFreshPendingReceiptRefusesASecondEmissionForTenSeconds) {
  struct Case {
    const char* age;
    bool refused;
  };
  // The two ages lie on either side of the ten-second limit. Time goes on between SetReceipt and
  // the emission: a row aged 9 seconds has about one second of slack before the refusal would
  // lapse, and one aged 10.5 can only move further past the limit.
  const Case kCases[] = {{"9 seconds", true}, {"10.5 seconds", false}};
  for (const auto& c : kCases) {
    const std::int64_t sale = NewSale(std::nullopt);
    // The fault makes the first emission fail after its receipt is stored, which leaves a row with
    // a key and a drawn number that SetReceipt can then turn into a pending one.
    sri_.QueueReception({Fault()});
    ASSERT_FALSE(service_->EmitirFactura(ctx_, sale, Password()));
    const auto before = Receipt(sale);
    SetReceipt(sale, "PENDIENTE", c.age);
    const std::string sequence = Sequence("01");
    // Drops the first attempt's request, so that an empty record proves the refused attempt sent
    // nothing.
    sri_.ClearCalls();

    const auto again = service_->EmitirFactura(ctx_, sale, Password());

    if (c.refused) {
      ASSERT_FALSE(again) << c.age;
      EXPECT_EQ(again.error().Message(), "ya hay una emisión en curso para esta transacción. Espere unos segundos");
      EXPECT_TRUE(sri_.Calls().empty()) << c.age;
      EXPECT_EQ(Receipt(sale).SRIStatus, "PENDIENTE") << c.age;
    } else {
      EXPECT_TRUE(again) << c.age << ": " << again.error().Message();
      // Once the limit has passed, the pending receipt is emitted again under its own key. The
      // counter must stand still, since a new number would leave the first one unused.
      EXPECT_EQ(Receipt(sale).AccessKey, before.AccessKey) << c.age;
      EXPECT_EQ(Sequence("01"), sequence) << c.age;
    }
  }
}

TEST_F(InvoiceEmissionTest, TheEarlierReceiptDecidesBetweenANewNumberAndTheSameKey) {
  struct Case {
    const char* status;
    const char* age;
    bool new_number;
  };
  // The first three statuses mean the authority turned the document down, so a further attempt
  // needs a new number. The others leave the outcome open or the document undelivered, and the
  // same key is used again so that one sale does not take two numbers. RECIBIDA at 29 minutes is
  // kept just younger than the 31 minutes used for stuck receipts below.
  const Case kCases[] = {
      {"DEVUELTA", "1 second", true},     {"RECHAZADO", "1 second", true}, {"NO AUTORIZADO", "1 second", true},
      {"ERROR_RED", "5 minutes", false},  {"RECIBIDA", "29 minutes", false}, {"PENDIENTE", "20 seconds", false},
      {"ERROR_ENVIO", "2 hours", false},
  };
  for (const auto& c : kCases) {
    const std::int64_t sale = NewSale(std::nullopt);
    // This one answer is used up by the first emission. The second has nothing queued and ends as
    // RECIBIDA, which is the status expected for every case.
    sri_.QueueReception({Fault()});
    ASSERT_FALSE(service_->EmitirFactura(ctx_, sale, Password()));
    const auto before = Receipt(sale);
    SetReceipt(sale, c.status, c.age);
    // Read after the first emission, so it holds the number that one drew. The counter runs on
    // across cases: the first sale draws 1 and is renumbered 2, the second draws 3 and is
    // renumbered 4, and so on, which is why the check is relative.
    const std::string sequence = Sequence("01");

    ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password())) << c.status;

    const auto after = Receipt(sale);
    EXPECT_EQ(after.ID, before.ID) << c.status;  // one row per transaction, rewritten
    EXPECT_EQ(after.SRIStatus, "RECIBIDA") << c.status;
    if (c.new_number) {
      EXPECT_NE(after.AccessKey, before.AccessKey) << c.status;
      EXPECT_EQ(std::stoi(SequentialOf(after.AccessKey)), std::stoi(sequence) + 1) << c.status;
      EXPECT_EQ(Scalar("SELECT created_at > now() - interval '1 minute' FROM electronic_receipts WHERE id = " +
                       std::to_string(after.ID)),
                "t")
          << c.status;
    } else {
      EXPECT_EQ(after.AccessKey, before.AccessKey) << c.status;
      EXPECT_EQ(Sequence("01"), sequence) << c.status;
    }
  }
}

TEST_F(InvoiceEmissionTest, AKeptKeyKeepsItsSequential) {
  const std::int64_t sale = NewSale(std::nullopt);
  sri_.QueueReception({Fault()});
  ASSERT_FALSE(service_->EmitirFactura(ctx_, sale, Password()));
  // A key carrying number 123 while the series counter stands at 1. The two differ on purpose: a
  // document numbered from the counter would say 000000001 or 000000002 and contradict its own
  // key.
  const std::string kept = SeriesKey("01", "000000123", Day(2026, 2, 20));
  Run("UPDATE electronic_receipts SET access_key = '" + kept + "' WHERE transaction_id = " + std::to_string(sale));
  sri_.ClearCalls();

  ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password()));

  EXPECT_EQ(Receipt(sale).AccessKey, kept);
  const auto factura = sri::UnmarshalFactura(Sent());
  ASSERT_TRUE(factura) << factura.error().Message();
  EXPECT_EQ(factura->InfoTributaria.Secuencial, "000000123");
  EXPECT_EQ(factura->InfoTributaria.ClaveAcceso, kept);
  // Still 1, the number drawn by the first emission. Reusing a key neither draws a number nor
  // moves the counter up to 123.
  EXPECT_EQ(Sequence("01"), "1");
}

TEST_F(InvoiceEmissionTest, AStuckReceiptIsAskedAboutBeforeItIsRenumbered) {
  struct Case {
    const char* name;
    const char* status;
    SriAnswer answer;  // about the old key
    const char* want_status;
    bool renumbered;
    bool sent;
  };
  // Whether a stuck receipt is renumbered depends on both its status and the answer about its old
  // key. An outright refusal renumbers an ERROR_RED row, but a fault proves nothing and keeps the
  // key. With an authorization in hand there is nothing left to send, so that is the one case
  // without a reception call.
  const Case kCases[] = {
      {"authorized meanwhile", "RECIBIDA", Authorized(), "AUTORIZADO", false, false},
      {"still in processing", "EN PROCESO", Verdict("EN PROCESO"), "RECIBIDA", false, true},
      {"refused", "ERROR_RED", Verdict("NO AUTORIZADO"), "RECIBIDA", true, true},
      {"authority unreachable", "ERROR_RED", Fault(), "RECIBIDA", false, true},
      // An empty answer: the authority may hold a receipt it accepted without having
      // processed it yet, and cannot know one it never accepted.
      {"received, empty answer", "RECIBIDA", NoVerdict(), "RECIBIDA", false, true},
      {"in processing, empty answer", "EN PROCESO", NoVerdict(), "RECIBIDA", false, true},
      {"pending, empty answer", "PENDIENTE", NoVerdict(), "RECIBIDA", true, true},
      {"network error, empty answer", "ERROR_RED", NoVerdict(), "RECIBIDA", true, true},
  };
  for (const auto& c : kCases) {
    sri_.Reset();
    const std::int64_t sale = NewSale(std::nullopt);
    ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password())) << c.name;
    const auto before = Receipt(sale);
    // Makes the receipt old enough to be asked about first.
    SetReceipt(sale, c.status, "31 minutes");
    const std::string sequence = Sequence("01");
    // Clears the first emission's requests, so that calls.front() below is the first request of
    // the second one. The order matters: the question about the old key must come before any
    // document is sent.
    sri_.Reset();
    // The single answer goes to the question about the old key. A later question, after the
    // document is sent again, finds nothing queued, which is why the cases that send end as
    // RECIBIDA whatever was answered here.
    sri_.QueueAuthorization({c.answer});

    ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password())) << c.name;

    const auto calls = sri_.Calls();
    ASSERT_FALSE(calls.empty()) << c.name;
    EXPECT_EQ(calls.front().service, Service::kAuthorization) << c.name;
    EXPECT_EQ(calls.front().key, before.AccessKey) << c.name;
    const auto after = Receipt(sale);
    EXPECT_EQ(after.SRIStatus, c.want_status) << c.name;
    // The key and the counter must change together. A new key with an unmoved counter would repeat
    // a number, and a moved counter with the old key would waste one.
    EXPECT_EQ(after.AccessKey != before.AccessKey, c.renumbered) << c.name;
    EXPECT_EQ(Sequence("01") != sequence, c.renumbered) << c.name;
    EXPECT_EQ(sri_.Calls(Service::kReception).size(), c.sent ? 1u : 0u) << c.name;
  }
}

TEST_F(InvoiceEmissionTest, ConcurrentEmissionsDrawDistinctConsecutiveNumbers) {
  constexpr int kSales = 6;
  std::vector<std::int64_t> sales;
  for (int i = 0; i < kSales; ++i) sales.push_back(NewSale(std::nullopt));

  // Sized before the threads start, so each thread writes its own element and the vector never
  // reallocates under them. No lock is needed as long as the results are read after the joins.
  std::vector<base::Status> results(kSales);
  std::vector<std::thread> emitters;
  for (int i = 0; i < kSales; ++i) {
    // The index is captured by value. By reference, a thread could read it after the loop had
    // moved on and emit another thread's sale.
    emitters.emplace_back([&, i] { results[i] = service_->EmitirFactura(ctx_, sales[i], Password()); });
  }
  for (auto& emitter : emitters) emitter.join();

  std::set<std::string> sequentials;
  for (int i = 0; i < kSales; ++i) {
    ASSERT_TRUE(results[i]) << results[i].error().Message();
    sequentials.insert(SequentialOf(Receipt(sales[i]).AccessKey));
  }
  // A set, because which sale gets which number depends on the scheduling. It still catches both
  // faults: a number drawn twice leaves fewer than six entries, and a gap brings in a number above
  // 000000006.
  EXPECT_EQ(sequentials, (std::set<std::string>{"000000001", "000000002", "000000003", "000000004", "000000005",
                                                "000000006"}));
  EXPECT_EQ(Sequence("01"), "6");
}

TEST_F(InvoiceEmissionTest, OneEmissionPerTransactionRunsAtATime) {
  sorlen::testing::LoadGate gate;
  // Routes signing through the gate, so the first emission can be stopped while it is under way
  // and the second call is certain to overlap it.
  SignThrough(*service_, gate);
  const std::int64_t sale = NewSale(std::nullopt);
  base::Status first;
  std::future<void> emitted;  // before the hold: a test that ends early releases, then waits for it
  sorlen::testing::ScopedHold held(gate);
  emitted = std::async(std::launch::async, [&] { first = service_->EmitirFactura(ctx_, sale, Password()); });
  // Waits until the first emission is held at the gate; calling sooner could let the second one
  // win. The result is only asserted after the release, once the background call has finished.
  const bool at_gate = gate.AwaitWaiting();

  // The first emission has not stored anything yet: only the process-wide mark refuses this.
  const auto second = service_->EmitirFactura(ctx_, sale, Password());
  held.Release();
  // The background call writes to first, so it must have ended before first is read below.
  emitted.get();

  EXPECT_TRUE(at_gate);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().Message(), "ya hay una emisión en curso para esta transacción. Espere unos segundos");
  EXPECT_TRUE(first) << first.error().Message();
  // The refused call left no trace: one number drawn and one document sent, both by the first
  // emission.
  EXPECT_EQ(Sequence("01"), "1");
  EXPECT_EQ(sri_.Calls(Service::kReception).size(), 1u);
}

TEST_F(InvoiceEmissionTest, AWrongCertificatePasswordFailsBeforeAnythingIsSent) {
  const std::int64_t sale = NewSale(std::nullopt);

  const auto emitted = service_->EmitirFactura(ctx_, sale, "contraseña-equivocada");

  ASSERT_FALSE(emitted);
  EXPECT_EQ(emitted.error().Message(), "la contraseña del certificado no es correcta");
  // Checks the kind apart from the wording, so that a changed text and a changed classification
  // fail on different lines.
  EXPECT_TRUE(emitted.error().Is(base::ErrorKind::CertificatePassword));
  // OpenSSL's words go to the log, never the password.
  EXPECT_NE(logs_.ErrorText().find("mac verify failure"), std::string::npos) << logs_.ErrorText();
  EXPECT_EQ(logs_.ErrorText().find("contraseña-equivocada"), std::string::npos);
  EXPECT_FALSE(HasReceipt(sale));
  EXPECT_TRUE(sri_.Calls().empty());
  EXPECT_EQ(Sequence("01"), "");  // no number for a document that cannot be signed
}

// The certificate is opened and checked before a number is drawn, for invoices and credit notes
// alike: none of its problems uses up a number, and once mended the series goes on without a gap.
TEST_F(InvoiceEmissionTest, NoCertificateProblemUsesUpANumber) {
  const auto& certs = brastell::testing::TestCertificates::Get();
  const std::string text = (temp_.Path() / "firma.p12").string();
  // A readable file with the wrong content, so that the format problem is told apart from the
  // missing file in the last case.
  sorlen::testing::WriteFile(text, "-----BEGIN CERTIFICATE-----\n");
  struct Case {
    const char* name;
    std::string path;
    std::string password;
    base::ErrorKind kind;
  };
  // Dated takes the first and last day of validity relative to today: -60 and -1 give a
  // certificate that ended yesterday, 2 and 60 one that starts the day after tomorrow. Both are
  // reported as CertificateExpired.
  const Case kCases[] = {
      {"not a PKCS#12 file", text, Password(), base::ErrorKind::CertificateFormat},
      {"wrong password", certs.File("modern.p12").string(), "contraseña-equivocada",
       base::ErrorKind::CertificatePassword},
      {"expired", certs.Dated("vencido.p12", -60, -1).string(), Password(), base::ErrorKind::CertificateExpired},
      {"not yet valid", certs.Dated("futuro.p12", 2, 60).string(), Password(), base::ErrorKind::CertificateExpired},
      {"missing file", (temp_.Path() / "no-existe.p12").string(), Password(), base::ErrorKind::CertificateUnreadable},
  };
  const std::int64_t customer = NewCustomer("1712345678");
  const std::int64_t voided = AuthorizedSale(customer);  // invoice 000000001
  // A credit note needs an authorized invoice and the transaction that voids it. Both are arranged
  // before the loop, while the issuer still has a working certificate.
  const std::int64_t voiding = Void(voided);
  const std::int64_t sale = NewSale(customer);
  const auto sign_with = [&](const std::string& path) {
    // quote turns the path into an escaped SQL literal. The certificate path is read from the
    // issuer row, so changing it here affects the next emission of either kind.
    Run("UPDATE issuers SET signature_path = " + admin_->quote(path));
  };

  for (const Case& c : kCases) {
    sign_with(c.path);
    const auto invoice = service_->EmitirFactura(ctx_, sale, c.password);
    const auto credit_note = service_->EmitirNotaCredito(ctx_, voiding, voided, "Devolución", c.password);

    ASSERT_FALSE(invoice) << c.name;
    ASSERT_FALSE(credit_note) << c.name;
    EXPECT_TRUE(invoice.error().Is(c.kind)) << c.name << ": " << invoice.error().Message();
    EXPECT_TRUE(credit_note.error().Is(c.kind)) << c.name << ": " << credit_note.error().Message();
    // Invoices stay at 1, the number of the voided sale. The credit note series has no counter at
    // all yet, because its point is only created when a first number is drawn, so the expected
    // value is empty rather than 0.
    EXPECT_EQ(Sequence("01"), "1") << c.name;
    EXPECT_EQ(Sequence("04"), "") << c.name;
    EXPECT_FALSE(HasReceipt(sale)) << c.name;
    EXPECT_FALSE(HasReceipt(voiding)) << c.name;
  }
  EXPECT_TRUE(sri_.Calls().empty());

  // With a working certificate both series continue as if the failed attempts had not happened:
  // ten refused emissions, yet the invoice gets number 2 and the credit note number 1.
  sign_with(certs.File("modern.p12").string());
  ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password()));
  const auto credit_note = service_->EmitirNotaCredito(ctx_, voiding, voided, "Devolución", Password());
  ASSERT_TRUE(credit_note) << credit_note.error().Message();
  EXPECT_EQ(SequentialOf(Receipt(sale).AccessKey), "000000002");
  EXPECT_EQ(SequentialOf(*credit_note), "000000001");
}

// Signs a document the XML reader cannot take, as a fault of the program would.
class BrokenDocumentSigner final : public domain::DocumentSigner {
 public:
  explicit BrokenDocumentSigner(std::unique_ptr<domain::DocumentSigner> real) : real_(std::move(real)) {}
  // Passed on unchanged, so the certificate is accepted and the failure arises only when the
  // document is signed.
  base::Status CheckCertificate() override { return real_->CheckCertificate(); }
  base::Result<std::string> Sign(const std::string&, domain::HashAlgorithm algorithm) override {
    // The caller's document is ignored and the broken one goes to the real signer, so the error
    // tested is the one the real signer gives.
    return real_->Sign(kBroken, algorithm);
  }
  base::Result<std::string> SignCreditNote(const std::string&, domain::HashAlgorithm algorithm) override {
    return real_->SignCreditNote(kBroken, algorithm);
  }

 private:
  // Not well-formed: the element a is still open when factura is closed.
  static constexpr const char* kBroken = "<factura id=\"comprobante\"><a></factura>";
  std::unique_ptr<domain::DocumentSigner> real_;
};

// What the person can mend (another password, another file) is told in the certificate's own
// words; only a fault of the program is a technical one.
TEST_F(InvoiceEmissionTest, ACertificateProblemIsToldAsItIsAndOnlyAProgramFaultAsTechnical) {
  const std::string missing = (temp_.Path() / "no-existe.p12").string();
  struct Case {
    const char* name;
    std::string path;  // empty: the issuer's certificate
    std::string password;
    bool broken_document;
    std::string error;  // a trailing "*" matches any rest
  };
  const Case kCases[] = {
      {"wrong password", "", "contraseña-equivocada", false, "la contraseña del certificado no es correcta"},
      {"missing file", missing, Password(), false,
       "no se pudo leer el archivo del certificado " + missing + ": el archivo no existe"},
      {"a document the signer cannot take", "", Password(), true, "error técnico al firmar: error al firmar el XML*"},
  };
  for (const Case& c : kCases) {
    // The case is captured by value because the service keeps this factory after the loop has
    // moved on. An empty path in the case means the path the service passes in is used.
    service_->SetSignerFactory([c](const std::string& path, const std::string& password) {
      auto real = sri::NewDocumentSigner(c.path.empty() ? path : c.path, password);
      if (!c.broken_document) return real;
      // The conversion to the base pointer is spelled out because a lambda without a declared
      // return type needs both returns to have the same type.
      return std::unique_ptr<domain::DocumentSigner>(std::make_unique<BrokenDocumentSigner>(std::move(real)));
    });
    const std::int64_t sale = NewSale(std::nullopt);

    const auto emitted = service_->EmitirFactura(ctx_, sale, c.password);

    ASSERT_FALSE(emitted) << c.name;
    const std::string message = emitted.error().Message();
    if (c.error.ends_with('*')) {
      // Compares without the star: the message must begin with "error técnico al firmar: error al
      // firmar el XML", and the parser's own detail may follow.
      EXPECT_TRUE(message.starts_with(c.error.substr(0, c.error.size() - 1))) << c.name << ": " << message;
    } else {
      EXPECT_EQ(message, c.error) << c.name;
    }
    EXPECT_EQ(sri::IsCertificateProblem(emitted.error()), !c.broken_document) << c.name;
    EXPECT_FALSE(HasReceipt(sale)) << c.name;
  }
  EXPECT_TRUE(sri_.Calls().empty());
}

TEST_F(InvoiceEmissionTest, RefusalsBeforeAnyNumber) {
  const std::int64_t expense = NewSale(std::nullopt, Day(2026, 2, 20), InsertCategory("Compras", "Egreso"));
  const std::int64_t sale = NewSale(std::nullopt);
  struct Case {
    const char* name;
    std::int64_t transaction;
    std::string sql;  // arranged first
    std::string error;
  };
  // The order counts, since each statement changes the issuer left by the case before. The
  // establishment case first puts a valid RUC back, and the emission point case restores 001;
  // otherwise the earlier fault would be reported again. The last case still has the point 0A2, so
  // it also shows that a missing active issuer is noticed first.
  const Case kCases[] = {
      {"expense", expense, "", "no se pueden generar facturas de venta para transacciones de egreso (gastos)"},
      {"missing transaction", 999999, "", "error obteniendo transacción: la transacción no existe"},
      // A key of another width would be signed and sent, and only the authority would refuse it.
      {"a RUC of 12 digits", sale, "UPDATE issuers SET ruc = '179001122300'",
       "no se puede generar la clave de acceso: el RUC del emisor debe tener 13 dígitos y terminar en 001 "
       "(se recibió \"179001122300\")"},
      {"a RUC not ending in 001", sale, "UPDATE issuers SET ruc = '1790011223002'",
       "no se puede generar la clave de acceso: el RUC del emisor debe tener 13 dígitos y terminar en 001 "
       "(se recibió \"1790011223002\")"},
      {"an establishment of 2 digits", sale,
       std::string("UPDATE issuers SET ruc = '") + kRuc + "', establishment_code = '01'",
       "no se puede generar la clave de acceso: el código de establecimiento debe tener 3 dígitos (se recibió \"01\")"},
      {"an emission point with a letter", sale, "UPDATE issuers SET establishment_code = '001', emission_point_code = '0A2'",
       "no se puede generar la clave de acceso: el código de punto de emisión debe tener 3 dígitos (se recibió "
       "\"0A2\")"},
      {"no active issuer", sale, "UPDATE issuers SET is_active = FALSE", "no hay un emisor activo configurado"},
  };
  for (const auto& c : kCases) {
    if (!c.sql.empty()) Run(c.sql);
    const auto emitted = service_->EmitirFactura(ctx_, c.transaction, Password());
    ASSERT_FALSE(emitted) << c.name;
    EXPECT_EQ(emitted.error().Message(), c.error) << c.name;
  }
  EXPECT_TRUE(sri_.Calls().empty());
  EXPECT_EQ(Sequence("01"), "");
}

TEST_F(InvoiceEmissionTest, ASeriesPastItsLastNumberIsRefusedBeforeSigning) {
  // Creates the invoice point with its counter already at 999999999, the largest value the nine
  // digits of a sequential can hold. The next draw would need a tenth digit and make the key too
  // long.
  Run("INSERT INTO emission_points (issuer_id, establishment_code, emission_point_code, receipt_type, "
      "current_sequence, initial_sequence, is_active, created_at, updated_at) VALUES (" +
      std::to_string(issuer_.ID) + ", '001', '002', '01', 999999999, 0, TRUE, now(), now())");
  const std::int64_t sale = NewSale(std::nullopt);

  const auto emitted = service_->EmitirFactura(ctx_, sale, Password());

  ASSERT_FALSE(emitted);
  EXPECT_EQ(emitted.error().Message(), "emission point has no sequence left after 999999999");
  EXPECT_FALSE(HasReceipt(sale));
  EXPECT_TRUE(sri_.Calls().empty());
}

TEST_F(InvoiceEmissionTest, AnAuthorizedInvoiceIsLeftAsItIs) {
  // The helper leaves no requests on record, which the empty check at the end relies on.
  const std::int64_t sale = AuthorizedSale(NewCustomer("1712345678"));
  const auto before = Receipt(sale);

  // Emitting again counts as a success, not an error, but must do nothing: the status and the XML
  // stay the same and the authority is not contacted.
  ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password()));

  const auto after = Receipt(sale);
  EXPECT_EQ(after.SRIStatus, "AUTORIZADO");
  EXPECT_EQ(after.XMLContent, before.XMLContent);
  EXPECT_TRUE(sri_.Calls().empty());
}

}  // namespace
}  // namespace sorlen::application::service::testing
