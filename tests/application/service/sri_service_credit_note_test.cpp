// Credit-note emission for a voided authorized sale, and when a failed one lets the void be
// taken back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/service/sri_emission_fixture.h"
#include "base/clock.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

// Works on a sale that already has an authorized invoice: the test voids it, scripts what the fake
// authority answers, emits the credit note and then reads the stored receipt. The receipt of a
// credit note hangs on the voiding transaction, not on the sale, so Receipt() and CanRevert() are
// given void_tx.
class CreditNoteEmissionTest : public SriEmissionTest {
 protected:
  void SetUp() override {
    SriEmissionTest::SetUp();
    customer_ = NewCustomer("1712345678");
  }

  // A voided authorized sale: {sale, voiding transaction}.
  std::pair<std::int64_t, std::int64_t> VoidedSale() {
    // The invoice has to be authorized before the void, because the emission refuses a sale whose
    // invoice is in another state. The order of the pair is sale first, while Emit takes the
    // voiding transaction first; both are plain integers, so a swap would still compile.
    const std::int64_t sale = AuthorizedSale(customer_);
    return {sale, Void(sale)};
  }
  // The default password is the one that opens the fixture's certificate. A test passes another
  // one to make the emission fail before anything is sent.
  base::Result<std::string> Emit(std::int64_t void_tx, std::int64_t sale, const std::string& password = Password()) {
    return service_->EmitirNotaCredito(ctx_, void_tx, sale, "Devolución de mercadería", password);
  }
  bool CanRevert(std::int64_t void_tx) {
    // A helper that returns a value cannot use ASSERT, so a failed query is reported by EXPECT and
    // then counts as "may not be reverted".
    auto allowed = service_->CanRevertVoid(ctx_.WithTimeout(std::chrono::seconds(10)), void_tx);
    EXPECT_TRUE(allowed) << allowed.error().Message();
    return allowed.value_or(false);
  }

  std::int64_t customer_ = 0;
};

// The void may be taken back in this table only where the authority gave a clear refusal: DEVUELTA
// or NO AUTORIZADO. After a fault, a receipt still in process, or a missing verdict, the document
// may yet be authorized, so the void has to stay.
TEST_F(CreditNoteEmissionTest, TheAuthorityAnswersDecideTheStatusAndWhetherTheVoidMayBeTakenBack) {
  struct Case {
    const char* name;
    // Answers for the two calls, in the order they are used up. An empty authorization list goes
    // with the cases where that call must not happen.
    std::vector<SriAnswer> reception;
    std::vector<SriAnswer> authorization;
    std::string error;  // empty: the key is returned
    std::string status;
    std::string message;
    // Whether the authorization service was called, exactly once. A plain return or a fault at
    // reception ends the emission before that call, while a return that reports earlier processing
    // goes on to ask.
    bool asked;
    bool revertible;
  };
  const Case kCases[] = {
      {"received, then authorized", {Received()}, {Authorized()}, "", "AUTORIZADO", "Autorización Exitosa", true,
       false},
      {"returned", {Returned("35", "ARCHIVO NO CUMPLE ESTRUCTURA XML")}, {},
       "SRI devolvió la NC: ARCHIVO NO CUMPLE ESTRUCTURA XML", "DEVUELTA", "ARCHIVO NO CUMPLE ESTRUCTURA XML", false,
       true},
      {"returned without messages", {ReturnedWithoutMessages()}, {}, "SRI devolvió la NC: Devuelta", "DEVUELTA",
       "Devuelta", false, true},
      {"returned with 43", {Returned("43", "CLAVE ACCESO REGISTRADA")}, {NoVerdict()}, "", "EN PROCESO",
       "SRI reporta procesamiento previo", true, false},
      {"returned with 70", {Returned("70", "CLAVE DE ACCESO EN TRAMITE")}, {NoVerdict()}, "", "EN PROCESO",
       "SRI reporta procesamiento previo", true, false},
      {"returned as in processing", {Returned("99", "Comprobante en Procesamiento")}, {NoVerdict()}, "",
       "EN PROCESO", "SRI reporta procesamiento previo", true, false},
      {"reception fails", {Fault()}, {}, "SRI SOAP FAULT: Servicio no disponible", "ERROR_RED",
       "SRI SOAP FAULT: Servicio no disponible", false, false},
      {"not authorized", {Received()}, {Verdict("NO AUTORIZADO")}, "", "NO AUTORIZADO", "Procesado", true, true},
      {"no verdict yet", {Received()}, {NoVerdict()}, "", "RECIBIDA", "Enviado a SRI", true, false},
  };
  for (const auto& c : kCases) {
    // Each case needs a sale of its own: all rows stay in the database during the test, and an
    // earlier receipt would change what Emit does.
    const auto [sale, void_tx] = VoidedSale();
    // Reset comes after the sale is prepared and before the answers are queued, so the call count
    // below covers this emission alone.
    sri_.Reset();
    sri_.QueueReception(c.reception);
    sri_.QueueAuthorization(c.authorization);

    const auto key = Emit(void_tx, sale);

    // Compares outcome and text at once: a returned key becomes the empty string, so a case that
    // expects an error fails if a key comes back, and the reverse.
    EXPECT_EQ(key ? "" : key.error().Message(), c.error) << c.name;
    const auto receipt = Receipt(void_tx);
    if (key) {
      // The caller must get the key that was stored, as later queries go by it. "NO AUTORIZADO"
      // returns a key too: a refusal at this stage is a status, not an error.
      EXPECT_EQ(*key, receipt.AccessKey) << c.name;
    }
    EXPECT_EQ(receipt.SRIStatus, c.status) << c.name;
    EXPECT_EQ(receipt.SRIMessage, c.message) << c.name;
    EXPECT_EQ(receipt.ReceiptType, "04") << c.name;
    EXPECT_EQ(sri_.Calls(Service::kAuthorization).size(), c.asked ? 1u : 0u) << c.name;
    EXPECT_EQ(CanRevert(void_tx), c.revertible) << c.name;
  }
}

// The three parts run on the same void and build on each other: no receipt at first, then one left
// by a transport failure, then one marked as being emitted.
TEST_F(CreditNoteEmissionTest, FailuresBeforeSendingLetTheVoidBeTakenBackOnlyWhenNothingWasSentBefore) {
  // First attempt: nothing was ever sent.
  const auto [sale, void_tx] = VoidedSale();
  // The certificate is opened before a row is written or a call is made, so this failure leaves no
  // trace and the void is still free.
  const auto wrong = Emit(void_tx, sale, "contraseña-equivocada");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().Message(), "la contraseña del certificado no es correcta");
  EXPECT_FALSE(HasReceipt(void_tx));
  EXPECT_TRUE(sri_.Calls().empty());
  EXPECT_TRUE(CanRevert(void_tx));

  // A retry after a transport failure: the earlier document may be at the authority.
  sri_.QueueReception({Fault()});
  ASSERT_FALSE(Emit(void_tx, sale));
  ASSERT_FALSE(Emit(void_tx, sale, "contraseña-equivocada"));
  // The failed retry must leave the first attempt's status in place. If the row were dropped, the
  // void would look like the untouched one above and could be reverted.
  EXPECT_EQ(Receipt(void_tx).SRIStatus, "ERROR_RED");
  EXPECT_FALSE(CanRevert(void_tx));

  // A credit note still being emitted.
  SetReceipt(void_tx, "PENDIENTE", "2 seconds");
  // The password is right this time, so the refusal comes from the receipt row set just above.
  const auto running = Emit(void_tx, sale);
  ASSERT_FALSE(running);
  EXPECT_EQ(running.error().Message(), "ya hay una emisión en curso para esta nota de crédito");
  EXPECT_FALSE(CanRevert(void_tx));
}

TEST_F(CreditNoteEmissionTest, OnlyAnAuthorizedInvoiceCanBeAnnulled) {
  const std::int64_t sale = NewSale(customer_);
  ASSERT_TRUE(service_->EmitirFactura(ctx_, sale, Password()));  // left "RECIBIDA"
  const std::int64_t void_tx = Void(sale);
  // Forgets the calls made for the invoice, so the check for no calls below speaks of the credit
  // note only.
  sri_.ClearCalls();

  const auto key = Emit(void_tx, sale);

  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().Message(), "la transacción original no tiene una factura autorizada para anular");
  EXPECT_FALSE(HasReceipt(void_tx));
  EXPECT_TRUE(sri_.Calls().empty());
  // No 04 sequence exists yet: the refusal comes before a number is taken, which leaves no gap in
  // the series.
  EXPECT_EQ(Sequence("04"), "");
}

// Two invoices come before the one credit note, so the numbers differ (000000002 against
// 000000001) and a mix-up of the two series would show.
TEST_F(CreditNoteEmissionTest, ACreditNoteHasItsOwnSeriesAndTodaysDate) {
  AuthorizedSale(customer_);  // the first invoice: 000000001
  const auto [sale, void_tx] = VoidedSale();  // the second invoice: 000000002
  const auto invoice = Receipt(sale);
  const base::Date today = base::LocalDate(base::Now());

  const auto key = Emit(void_tx, sale);

  ASSERT_TRUE(key) << key.error().Message();
  const auto parts = sri::SplitAccessKey(*key);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->CodDoc, "04");
  EXPECT_EQ(parts->Sequential, "000000001");
  EXPECT_EQ(parts->IssueDate(), today);  // the sale is of 20 February 2026
  EXPECT_EQ(Sequence("04"), "1");
  EXPECT_EQ(Sequence("01"), "2");

  const auto receipt = Receipt(void_tx);
  EXPECT_EQ(receipt.TaxPayerID, customer_);
  // Parses the document as it was sent, so the checks cover the real XML and not just the stored
  // row.
  const auto nota = sri::UnmarshalNotaCredito(sri_.Calls(Service::kReception).front().payload);
  ASSERT_TRUE(nota) << nota.error().Message();
  EXPECT_EQ(nota->InfoTributaria.ClaveAcceso, *key);
  EXPECT_EQ(nota->InfoTributaria.CodDoc, "04");
  EXPECT_EQ(nota->InfoNotaCredito.FechaEmision, today.ToLatin());
  EXPECT_EQ(nota->InfoNotaCredito.CodDocModificado, "01");
  // The credited invoice is named by establishment, emission point and its own sequential, here
  // 001-002-000000002, not by the credit note's number.
  EXPECT_EQ(nota->InfoNotaCredito.NumDocModificado, "001-002-" + SequentialOf(invoice.AccessKey));
  EXPECT_EQ(nota->InfoNotaCredito.FechaEmisionDocSustento, "20/02/2026");
  EXPECT_EQ(nota->InfoNotaCredito.Motivo, "Devolución de mercadería");
  EXPECT_EQ(nota->InfoNotaCredito.IdentificacionComprador, "1712345678");
}

// A retry after a transport failure reuses the stored key. That key contains the issue date, so
// the document must carry the date from the key and not the day of the retry.
TEST_F(CreditNoteEmissionTest, AKeptKeyKeepsTheDateOfItsDigits) {
  const auto [sale, void_tx] = VoidedSale();
  sri_.QueueReception({Fault()});
  ASSERT_FALSE(Emit(void_tx, sale));
  // The earlier attempt was made three days ago.
  const base::Date earlier = base::LocalDate(base::Now()).AddDays(-3);
  // Same series and number as the first attempt, only the date differs; a document dated today
  // would then contradict its own key.
  const std::string kept = SeriesKey("04", "000000001", earlier);
  Run("UPDATE electronic_receipts SET access_key = '" + kept + "' WHERE transaction_id = " + std::to_string(void_tx));
  sri_.ClearCalls();

  const auto key = Emit(void_tx, sale);

  ASSERT_TRUE(key) << key.error().Message();
  EXPECT_EQ(*key, kept);
  const auto nota = sri::UnmarshalNotaCredito(sri_.Calls(Service::kReception).front().payload);
  ASSERT_TRUE(nota) << nota.error().Message();
  EXPECT_EQ(nota->InfoNotaCredito.FechaEmision, earlier.ToLatin());
  EXPECT_EQ(nota->InfoTributaria.Secuencial, "000000001");
  // Still 1 after two attempts: the retry took no second number.
  EXPECT_EQ(Sequence("04"), "1");
}

// Before a stuck receipt is sent again under a new number, the authority is asked about the old
// key. Renumbering one that was authorized meanwhile would leave two valid credit notes for one
// void.
TEST_F(CreditNoteEmissionTest, AStuckCreditNoteAuthorizedMeanwhileIsRecordedNotRenumbered) {
  const auto [sale, void_tx] = VoidedSale();
  ASSERT_TRUE(Emit(void_tx, sale));  // "RECIBIDA"
  const auto before = Receipt(void_tx);
  SetReceipt(void_tx, "RECIBIDA", "31 minutes");
  sri_.Reset();
  // Only an authorization answer is queued; the checks below require that nothing went to
  // reception.
  sri_.QueueAuthorization({Authorized()});

  const auto key = Emit(void_tx, sale);

  ASSERT_TRUE(key) << key.error().Message();
  EXPECT_EQ(*key, before.AccessKey);
  EXPECT_EQ(Receipt(void_tx).SRIStatus, "AUTORIZADO");
  EXPECT_TRUE(sri_.Calls(Service::kReception).empty());
  EXPECT_EQ(Sequence("04"), "1");
}

TEST_F(CreditNoteEmissionTest, ASaleWithoutCustomerIsCreditedToTheFinalConsumer) {
  const std::int64_t sale = AuthorizedSale(std::nullopt);
  const std::int64_t void_tx = Void(sale);

  ASSERT_TRUE(Emit(void_tx, sale));

  // The sale itself has no customer, but the receipt row still points to a taxpayer: the seeded
  // final consumer.
  EXPECT_EQ(Receipt(void_tx).TaxPayerID, FinalConsumerID());
  const auto nota = sri::UnmarshalNotaCredito(sri_.Calls(Service::kReception).front().payload);
  ASSERT_TRUE(nota) << nota.error().Message();
  EXPECT_EQ(nota->InfoNotaCredito.IdentificacionComprador, "9999999999999");
}

}  // namespace
}  // namespace sorlen::application::service::testing
