// Two desktops acting on one sale at once, over a real database and the loopback authority:
// whichever comes second waits for the sale's row lock and sees what the first stored under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <pqxx/pqxx>
#include <string>
#include <thread>

#include "application/service/two_desktops_fixture.h"
#include "sri/document_decoder.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

constexpr const char* kInvoiceChangedMeanwhile =
    "la factura electrónica de esta venta fue emitida o cambiada desde otra estación mientras se preparaba esta "
    "emisión; revise su estado en el comprobante antes de intentarlo de nuevo";
constexpr const char* kCreditNoteChangedMeanwhile =
    "la nota de crédito de esta anulación fue emitida o cambiada desde otra estación mientras se preparaba esta "
    "emisión; revise su estado en el comprobante antes de intentarlo de nuevo";
constexpr const char* kClosedReceipt = "no se puede editar la venta: su comprobante electrónico está en estado";

class TwoDesktopsEmissionTest : public TwoDesktopsTest {
 protected:
  std::string Count(const std::string& table, std::int64_t transaction) {
    return Scalar("SELECT count(*) FROM " + table + " WHERE transaction_id = " + std::to_string(transaction));
  }
  // The sale's total in the books and in the only invoice the authority received.
  std::string Books(std::int64_t sale) {
    return Scalar("SELECT amount FROM transactions WHERE id = " + std::to_string(sale));
  }
  std::string Invoiced() {
    const auto calls = sri_.Calls(Service::kReception);
    EXPECT_EQ(calls.size(), 1u);
    if (calls.empty()) return {};
    auto factura = sri::UnmarshalFactura(calls.front().payload);
    EXPECT_TRUE(factura) << (factura ? "" : factura.error().Message());
    return factura ? factura->InfoFactura.ImporteTotal : std::string();
  }
  // What the second desktop may soundly do once the first one's row lock lets it through: refuse,
  // having found the receipt the first one stored, or follow that receipt once it is authorized.
  static void ExpectRefusedOrFollowed(const base::Status& second, const char* refusal) {
    if (second) return;  // it found the receipt authorized and sent nothing: the counts tell
    EXPECT_EQ(second.error().Message(), refusal);
    EXPECT_TRUE(second.error().Is(base::ErrorKind::InvalidInput)) << second.error().Message();
  }
  // The one document the authority received is the receipt stored for `movement`, authorized.
  void ExpectOneDocumentAtTheAuthority(std::int64_t movement) {
    const auto received = sri_.Calls(Service::kReception);
    ASSERT_EQ(received.size(), 1u) << "documents at the authority for one movement";
    const auto stored = Receipt(movement);
    EXPECT_EQ(received.front().key, stored.AccessKey);
    EXPECT_EQ(stored.SRIStatus, "AUTORIZADO");
    EXPECT_EQ(Count("electronic_receipts", movement), "1");
  }
  // The customer is mailed the authorized receipt of `movement` once. Both desktops stop
  // delivering before the count, so that a second delivery under way is counted too.
  void ExpectOneMailOf(std::int64_t movement) {
    const std::string key = Receipt(movement).AccessKey;
    const auto mails_of_key = [&] {
      const auto mails = mail_->Mails();
      return std::count_if(mails.begin(), mails.end(), [&](const SentMail& mail) { return mail.access_key == key; });
    };
    EXPECT_TRUE(sorlen::testing::Eventually([&] { return mails_of_key() >= 1; })) << "the customer was never mailed";
    service_->Close();
    second_.sri->Close();
    EXPECT_EQ(mails_of_key(), 1) << "e-mails of " << key;
  }

  // The sale of NewSale edited to 4 x 10.00 at 15 % VAT: 46.00.
  base::Status EditOn(Desktop& desktop, std::int64_t sale) {
    auto edited = root_->Transactions().GetTransactionByID(
        ctx_, sale, domain::ApplyOptions<domain::TransactionOptions>({domain::WithItems}));
    if (!edited) return base::Fail(edited.error());
    edited->Items.front().Quantity = 4;
    edited->Items.front().Subtotal = 40;
    edited->Subtotal15 = 40;
    edited->TaxAmount = 6;
    edited->Amount = 46;
    return StatusOf(desktop.transactions->UpdateTransaction(ctx_, *edited, admin_));
  }
};

// The rule an edit meets under the sale's row lock: a sale is edited only without a receipt or
// with one the authority refused; nothing changes otherwise.
TEST_F(TwoDesktopsEmissionTest, TheServiceEditsOnlyASaleWithoutReceiptOrWithARefusedOne) {
  struct Case {
    const char* status;  // null: no receipt
    bool allowed;
  };
  const Case kCases[] = {
      {nullptr, true},          {"DEVUELTA", true},     {"RECHAZADO", true},   {"NO AUTORIZADO", true},
      {"PENDIENTE", false},     {"ERROR_RED", false},   {"RECIBIDA", false},   {"EN PROCESO", false},
      {"AUTORIZADO", false},    {"ERROR_ENVIO", false},
  };
  int n = 0;
  for (const Case& c : kCases) {
    const std::string name = c.status != nullptr ? c.status : "sin comprobante";
    const std::int64_t sale = NewSale(customer_);
    if (c.status != nullptr) StoreReceipt(++n, sale, customer_, c.status);

    const auto edited = EditOn(second_, sale);

    if (c.allowed) {
      EXPECT_TRUE(edited) << name << ": " << edited.error().Message();
      EXPECT_EQ(Books(sale), "46.00") << name;
    } else {
      ASSERT_FALSE(edited) << name;
      EXPECT_EQ(edited.error().Message(),
                std::string(kClosedReceipt) + " \"" + name +
                    "\"; solo se editan ventas sin comprobante o con el comprobante devuelto, rechazado o no autorizado")
          << name;
      EXPECT_TRUE(edited.error().Is(base::ErrorKind::InvalidInput)) << name;
      EXPECT_EQ(Books(sale), "23.00") << name;
    }
  }
}

// Both desktops press "Emitir" on one sale. The first is held after it took the sale's row lock
// and drew its number, while it signs; the second waits for that row, not for the number, and
// once let through finds the receipt the first one stored: it refuses or follows it, without
// drawing a number or signing. One document reaches the authority and the customer one e-mail.
TEST_F(TwoDesktopsEmissionTest, TwoEmissionsOfOneSaleSendOneDocumentAndDrawOneNumber) {
  const std::int64_t sale = NewSale(customer_);
  SignThrough(*service_, gate_);
  std::atomic<int> second_signatures{0};
  CountSignatures(*second_.sri, second_signatures);
  sri_.QueueReception({Received()});
  sri_.QueueAuthorization({Authorized()});

  const auto race = WhileHeld(sale, [&] { return service_->EmitirFactura(ctx_, sale, Password()); },
                              [&] { return second_.sri->EmitirFactura(ctx_, sale, Password()); });

  EXPECT_TRUE(race.other_waited) << "the second desktop never waited for the sale's row";
  EXPECT_TRUE(race.held) << race.held.error().Message();
  ExpectRefusedOrFollowed(race.other, kInvoiceChangedMeanwhile);
  EXPECT_EQ(second_signatures.load(), 0) << "the second desktop signed an invoice of the sale";
  EXPECT_EQ(Sequence("01"), "1");
  ExpectOneDocumentAtTheAuthority(sale);
  ExpectOneMailOf(sale);
}

// The same with the credit note of one void: the second desktop waits for the sale's row, which
// a credit note locks before its void's.
TEST_F(TwoDesktopsEmissionTest, TwoCreditNotesOfOneVoidSendOneDocumentAndDrawOneNumber) {
  const std::int64_t sale = AuthorizedSale(customer_);
  auto voiding = transactions_->VoidTransaction(ctx_, sale, VoidPath::kWithCreditNote, admin_);
  ASSERT_TRUE(voiding) << voiding.error().Message();
  SignThrough(*service_, gate_);
  std::atomic<int> second_signatures{0};
  CountSignatures(*second_.sri, second_signatures);
  sri_.QueueReception({Received()});
  sri_.QueueAuthorization({Authorized()});

  const auto race = WhileHeld(
      sale, [&] { return StatusOf(service_->EmitirNotaCredito(ctx_, *voiding, sale, "Devolución", Password())); },
      [&] { return StatusOf(second_.sri->EmitirNotaCredito(ctx_, *voiding, sale, "Devolución", Password())); });

  EXPECT_TRUE(race.other_waited) << "the second desktop never waited for the sale's row";
  EXPECT_TRUE(race.held) << race.held.error().Message();
  ExpectRefusedOrFollowed(race.other, kCreditNoteChangedMeanwhile);
  EXPECT_EQ(second_signatures.load(), 0) << "the second desktop signed a credit note of the void";
  EXPECT_EQ(Sequence("04"), "1");
  ExpectOneDocumentAtTheAuthority(*voiding);
  ExpectOneMailOf(*voiding);
}

// The emission holds the sale while it signs: the edit waits, then finds the invoice on its way
// and is refused. The books keep what was invoiced.
TEST_F(TwoDesktopsEmissionTest, AnEditWhileTheInvoiceIsSignedIsRefusedAndTheBooksMatchTheInvoice) {
  const std::int64_t sale = NewSale(customer_);
  SignThrough(*service_, gate_);

  const auto race = WhileHeld(sale, [&] { return service_->EmitirFactura(ctx_, sale, Password()); },
                              [&] { return EditOn(second_, sale); });

  EXPECT_TRUE(race.other_waited) << "the edit never waited for the sale's row";
  EXPECT_TRUE(race.held) << race.held.error().Message();
  ASSERT_FALSE(race.other);
  EXPECT_TRUE(race.other.error().Message().starts_with(kClosedReceipt)) << race.other.error().Message();
  EXPECT_TRUE(race.other.error().Is(base::ErrorKind::InvalidInput));
  EXPECT_EQ(Books(sale), "23.00");
  EXPECT_EQ(Invoiced(), "23.00");
}

// The edit holds the sale while it rewrites its lines (a row of them is kept locked by this
// test): the emission waits, then invoices the sale as edited.
TEST_F(TwoDesktopsEmissionTest, AnEmissionWhileTheSaleIsEditedInvoicesTheEditedSale) {
  const std::int64_t sale = NewSale(customer_);
  auto holder = db_.Connect();
  pqxx::work lines(*holder);
  const auto line = lines.exec("SELECT id FROM transaction_items WHERE transaction_id = " + std::to_string(sale) +
                               " FOR UPDATE")[0][0].as<std::int64_t>();

  base::Status edited;
  std::thread editing([&] { edited = EditOn(second_, sale); });
  const bool edit_waits = WaitForRowLockWaiters("transaction_items", line);
  base::Status emitted;
  std::thread emitting([&] { emitted = service_->EmitirFactura(ctx_, sale, Password()); });
  const bool emission_waits = WaitForRowLockWaiters("transactions", sale);
  lines.commit();
  editing.join();
  emitting.join();

  EXPECT_TRUE(edit_waits && emission_waits) << "the edit and the emission never both waited";
  EXPECT_TRUE(edited) << edited.error().Message();
  EXPECT_TRUE(emitted) << emitted.error().Message();
  EXPECT_EQ(Books(sale), "46.00");
  EXPECT_EQ(Invoiced(), "46.00");
}

}  // namespace
}  // namespace sorlen::application::service::testing
