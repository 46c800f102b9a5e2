/*
 * Checks how electronic receipts are stored, found and changed, by writing through the repository
 * and reading back through it or by plain SQL. The fixture seeds one sale with its issuer and
 * customer; NewReceipt builds a receipt for it, Create stores it and Read or Column shows what was
 * kept. Create first sets aside the movement's earlier receipts, and the later tests rely on that.
 * Rows are found by access key, by movement, or by both, and an authorized status must survive
 * later answers.
 */
#include "infrastructure/persistence/electronic_receipt_repository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "domain/codes.h"
#include "seeded_rows.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::SeededTest;

// Pads with zeros on the left to 49 characters: Key(1) is 48 zeros and a 1, Key(404) is 46 zeros
// and 404. Different numbers give different keys, and a number that is never created serves as an
// unknown key.
std::string Key(int n) {
  std::string digits = std::to_string(n);
  return std::string(49 - digits.size(), '0') + digits;
}

class ElectronicReceiptRepositoryTest : public SeededTest {
 protected:
  domain::ElectronicReceiptRepository& repo() { return uow_->ElectronicReceipts(); }

  // Builds the receipt in memory only; nothing is stored until Create. Tests change single fields
  // of the result before storing it.
  domain::ElectronicReceipt NewReceipt(const std::string& key, std::int64_t transaction_id,
                                       const std::string& status = "PENDIENTE") {
    domain::ElectronicReceipt receipt;
    receipt.TransactionID = transaction_id;
    receipt.IssuerID = issuer_id_;
    receipt.TaxPayerID = customer_id_;
    receipt.AccessKey = key;
    receipt.ReceiptType = "01";
    receipt.XMLContent = "<factura id=\"comprobante\"/>";
    receipt.SRIStatus = status;
    receipt.Environment = domain::kEnvironmentTest;
    return receipt;
  }

  // A movement holds several receipts only as the upgrade to one receipt per movement left
  // them: the earlier ones set aside.
  domain::ElectronicReceipt Create(domain::ElectronicReceipt receipt) {
    // Must run before the insert: done after it, the new receipt would be set aside as well.
    // Receipts of other movements are left alone.
    Run("UPDATE electronic_receipts SET set_aside = TRUE WHERE transaction_id = " +
        std::to_string(receipt.TransactionID));
    // The repository fills in the ID and the timestamps on this by-value copy, so a caller that
    // needs them must use the returned receipt, not the one it passed.
    const auto made = repo().Create(ctx_, receipt);
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return receipt;
  }

  // A failed read marks the test as failed and yields an empty receipt, so the caller's later
  // checks run on default values instead of dereferencing an error.
  domain::ElectronicReceipt Read(const std::string& key, const domain::ElectronicReceiptOptions& options = {}) {
    auto read = repo().GetByAccessKey(ctx_, key, options);
    EXPECT_TRUE(read) << (read ? "" : read.error().Message());
    return read ? *read : domain::ElectronicReceipt{};
  }

  // Reads the raw column as text, where SQL NULL comes back as "NULL" and true as "t". This tells
  // a NULL from an empty string, which the domain object shows alike.
  std::string Column(const std::string& key, const std::string& column) {
    return Scalar("SELECT " + column + " FROM electronic_receipts WHERE access_key = '" + key + "'");
  }

  // These initializers insert rows while the fixture object is built, before SetUp, and run in the
  // order of declaration. The sale must stay last because it refers to the account and the
  // category.
  std::int64_t account_id_ = InsertAccount("Caja");
  std::int64_t sales_id_ = InsertCategory("Ventas", "Ingreso");
  std::int64_t issuer_id_ = InsertIssuer("1790012345001");
  std::int64_t customer_id_ = InsertTaxPayer("1712345678", "María Pérez");
  std::int64_t sale_id_ = InsertTransaction("115.00", "2026-02-03", account_id_, sales_id_);
};

TEST_F(ElectronicReceiptRepositoryTest, CreateStoresTheRowWithoutAMessage) {
  auto receipt = NewReceipt(Key(1), sale_id_);
  receipt.SRIMessage = "ignored";
  receipt.RidePath = "/tmp/ride.pdf";
  // A date a day after the epoch would fail the five-minute check below if it were stored, so
  // Create must be setting its own time.
  receipt.CreatedAt = base::Timestamp{} + std::chrono::hours(24);
  receipt = Create(receipt);
  EXPECT_GT(receipt.ID, 0);
  EXPECT_EQ(receipt.CreatedAt, receipt.UpdatedAt);
  EXPECT_GT(receipt.CreatedAt, base::Now() - std::chrono::minutes(5));

  const auto read = Read(Key(1));
  EXPECT_EQ(read.ID, receipt.ID);
  EXPECT_EQ(read.TransactionID, sale_id_);
  EXPECT_EQ(read.IssuerID, issuer_id_);
  EXPECT_EQ(read.TaxPayerID, customer_id_);
  EXPECT_EQ(read.ReceiptType, "01");
  EXPECT_EQ(read.XMLContent, "<factura id=\"comprobante\"/>");
  EXPECT_EQ(read.SRIStatus, "PENDIENTE");
  EXPECT_EQ(read.SRIMessage, "");
  EXPECT_EQ(read.RidePath, "");
  EXPECT_EQ(read.AuthorizationDate, std::nullopt);
  EXPECT_EQ(read.Environment, 1);
  EXPECT_FALSE(read.EmailSent);
  EXPECT_EQ(read.CreatedAt, receipt.CreatedAt);
  EXPECT_FALSE(read.Issuer.has_value());
  EXPECT_FALSE(read.TaxPayer.has_value());
  // The message and the path were given above, yet the columns are NULL: Create does not write
  // them. Reading "" through the repository could not show this.
  for (const char* column : {"sri_message", "ride_path", "authorization_date"}) {
    EXPECT_EQ(Column(Key(1), column), "NULL") << column;
  }

  // Empty XML is stored as NULL, while EmailSent, unlike the message and the path, is taken from
  // the receipt.
  auto empty = NewReceipt(Key(2), sale_id_);
  empty.XMLContent.clear();
  empty.EmailSent = true;
  Create(empty);
  EXPECT_EQ(Column(Key(2), "xml_content"), "NULL");
  EXPECT_EQ(Column(Key(2), "email_sent"), "t");

  auto twin = NewReceipt(Key(1), sale_id_);
  // Calls the repository directly because the Create helper expects success and would first set
  // aside the movement's rows.
  const auto duplicate = repo().Create(ctx_, twin);
  ASSERT_FALSE(duplicate);
  EXPECT_TRUE(duplicate.error().Is(base::ErrorKind::UniqueViolation));
  EXPECT_TRUE(duplicate.error().Message().starts_with("ERROR: ")) << duplicate.error().Message();
}

// A missing key is an error here, unlike GetLatestByTransactionID and LockByTransactionAndKey,
// which succeed with an empty optional.
TEST_F(ElectronicReceiptRepositoryTest, AnUnknownKeyGivesTheDriversNoRowsError) {
  const auto read = repo().GetByAccessKey(ctx_, Key(404), {});
  ASSERT_FALSE(read);
  EXPECT_TRUE(base::IsNoRows(read.error()));
  EXPECT_EQ(read.error().Message(), "no rows in result set");
}

TEST_F(ElectronicReceiptRepositoryTest, LoadsTheIssuerAndTheCustomerOnlyWhenAsked) {
  Create(NewReceipt(Key(1), sale_id_));
  // Puts NULL in two columns so that the cases that load the customer also show NULL read as an
  // empty string.
  Run("UPDATE tax_payers SET trade_name = NULL, phone = NULL WHERE id = " + std::to_string(customer_id_));
  struct Case {
    const char* what;
    domain::ElectronicReceiptOptions options;
    bool issuer;
    bool tax_payer;
  };
  const Case cases[] = {
      {"no options", {}, false, false},
      {"issuer", domain::ApplyOptions<domain::ElectronicReceiptOptions>({domain::WithReceiptIssuer}), true, false},
      {"customer", domain::ApplyOptions<domain::ElectronicReceiptOptions>({domain::WithReceiptTaxPayer}), false, true},
      {"both",
       domain::ApplyOptions<domain::ElectronicReceiptOptions>({domain::WithReceiptIssuer, domain::WithReceiptTaxPayer}),
       true, true},
  };
  for (const auto& c : cases) {
    const auto read = Read(Key(1), c.options);
    // Stops the test on a mismatch, so the dereferences below are reached only when the optional
    // holds a value.
    ASSERT_EQ(read.Issuer.has_value(), c.issuer) << c.what;
    ASSERT_EQ(read.TaxPayer.has_value(), c.tax_payer) << c.what;
    if (c.issuer) {
      EXPECT_EQ(read.Issuer->ID, issuer_id_) << c.what;
      EXPECT_EQ(read.Issuer->RUC, "1790012345001") << c.what;
      EXPECT_EQ(read.Issuer->SMTPPassword, std::nullopt) << c.what;
    }
    if (c.tax_payer) {
      EXPECT_EQ(read.TaxPayer->ID, customer_id_) << c.what;
      EXPECT_EQ(read.TaxPayer->Identification, "1712345678") << c.what;
      EXPECT_EQ(read.TaxPayer->IdentificationType, "05") << c.what;
      EXPECT_EQ(read.TaxPayer->Name, "María Pérez") << c.what;
      EXPECT_EQ(read.TaxPayer->Email, "cliente@example.com") << c.what;
      EXPECT_EQ(read.TaxPayer->TradeName, "") << c.what;
      EXPECT_EQ(read.TaxPayer->Phone, "") << c.what;
      EXPECT_TRUE(read.TaxPayer->Addresses.empty()) << c.what;
    }
  }
}

// No answer takes an authorized receipt back or rewrites its date, and only the first write of
// an authorization reports it; answers are written by movement and key.
TEST_F(ElectronicReceiptRepositoryTest, AnAuthorizedReceiptKeepsItsStatusAndDate) {
  Create(NewReceipt(Key(1), sale_id_));
  // Lies two minutes back so that a later write that replaced the date with base::Now() would show
  // as a difference.
  const auto authorized_at = base::Now() - std::chrono::minutes(2);
  const auto other_sale = InsertTransaction("10.00", "2026-02-04", account_id_, sales_id_);
  // The key exists but belongs to another movement, so both calls succeed, report false and leave
  // the receipt pending. A lookup by key alone would have changed it.
  ASSERT_EQ(repo().RecordAuthorization(ctx_, other_sale, Key(1), "", "x", authorized_at), false);
  ASSERT_EQ(repo().RecordAnswer(ctx_, other_sale, Key(1), "DEVUELTA", "x", std::nullopt), false);
  EXPECT_EQ(Read(Key(1)).SRIStatus, "PENDIENTE");
  ASSERT_EQ(repo().RecordAuthorization(ctx_, sale_id_, Key(1), "<autorizado/>", "Autorización Exitosa", authorized_at),
            true);

  struct Case {
    const char* what;
    std::function<base::Result<bool>()> write;
  };
  // Each write is wrapped in a lambda so that it runs inside the loop, after the authorization
  // above, and its effect is checked before the next one.
  const Case kCases[] = {
      {"authorized again",
       [&] { return repo().RecordAuthorization(ctx_, sale_id_, Key(1), "<otra/>", "y", base::Now()); }},
      {"in processing", [&] { return repo().RecordAnswer(ctx_, sale_id_, Key(1), "EN PROCESO", "z", std::nullopt); }},
      {"network error", [&] { return repo().RecordAnswer(ctx_, sale_id_, Key(1), "ERROR_RED", "z", std::nullopt); }},
      {"refused", [&] { return repo().RecordAnswer(ctx_, sale_id_, Key(1), "RECHAZADO", "z", base::Now()); }},
  };
  for (const Case& c : kCases) {
    const auto written = c.write();
    // Success and the flag are checked apart: a refused write is still a result without error, and
    // its false says that nothing was changed.
    ASSERT_TRUE(written) << c.what << ": " << written.error().Message();
    EXPECT_FALSE(*written) << c.what;
    const auto read = Read(Key(1));
    EXPECT_EQ(read.SRIStatus, "AUTORIZADO") << c.what;
    EXPECT_EQ(read.SRIMessage, "Autorización Exitosa") << c.what;
    EXPECT_EQ(read.AuthorizationDate, authorized_at) << c.what;
    EXPECT_EQ(read.XMLContent, "<autorizado/>") << c.what;
  }
}

TEST_F(ElectronicReceiptRepositoryTest, UpdateRewritesTheRowByItsID) {
  auto receipt = Create(NewReceipt(Key(1), sale_id_));
  // Gives the row a message, a date and a sent mark first, so that Update can be seen to clear the
  // first two and leave the third.
  ASSERT_TRUE(repo().RecordAnswer(ctx_, sale_id_, Key(1), "DEVUELTA", "ERROR SECUENCIAL REGISTRADO", base::Now()));
  ASSERT_TRUE(repo().UpdateEmailSent(ctx_, Key(1), true));

  const auto other_customer = InsertTaxPayer("0912345678", "Juan Loor");
  // Three seconds ahead of now, so it cannot equal the stored creation time. Update takes
  // CreatedAt from the caller, whereas Create sets its own.
  const auto new_created = base::Now() + std::chrono::seconds(3);
  auto renumbered = receipt;
  // The key itself changes, so the row can only be found by its ID.
  renumbered.AccessKey = Key(2);
  renumbered.XMLContent = "<factura version=\"1.1.0\"/>";
  renumbered.SRIStatus = "PENDIENTE";
  renumbered.SRIMessage.clear();
  renumbered.AuthorizationDate.reset();
  renumbered.Environment = domain::kEnvironmentProduction;
  renumbered.CreatedAt = new_created;
  renumbered.RidePath = "";
  renumbered.TaxPayerID = other_customer;
  renumbered.ReceiptType = "04";         // not written
  // The unwritten fields get values that differ from the stored ones; with equal values the checks
  // below could not tell whether Update wrote them.
  renumbered.IssuerID = issuer_id_ + 9;  // not written
  renumbered.EmailSent = false;          // not written
  ASSERT_TRUE(repo().Update(ctx_, renumbered));

  const auto read = Read(Key(2));
  EXPECT_EQ(read.ID, receipt.ID);
  EXPECT_EQ(read.XMLContent, "<factura version=\"1.1.0\"/>");
  EXPECT_EQ(read.SRIStatus, "PENDIENTE");
  EXPECT_EQ(Column(Key(2), "sri_message"), "NULL");
  EXPECT_EQ(Column(Key(2), "authorization_date"), "NULL");
  EXPECT_EQ(read.Environment, 2);
  EXPECT_EQ(read.CreatedAt, new_created);
  EXPECT_GT(read.UpdatedAt, receipt.UpdatedAt);
  EXPECT_EQ(read.TaxPayerID, other_customer);
  EXPECT_EQ(read.ReceiptType, "01");
  EXPECT_EQ(read.IssuerID, issuer_id_);
  EXPECT_EQ(read.TransactionID, sale_id_);
  EXPECT_TRUE(read.EmailSent);
  // The old key finds nothing, so the row was given the new key and not copied under it.
  EXPECT_FALSE(repo().GetByAccessKey(ctx_, Key(1), {}));

  // An ID that matches no row is not an error: Update succeeds, and a caller cannot learn from the
  // result that nothing was written.
  renumbered.ID = 4242;
  EXPECT_TRUE(repo().Update(ctx_, renumbered));
}

TEST_F(ElectronicReceiptRepositoryTest, SingleColumnUpdatesFindTheRowByKey) {
  Create(NewReceipt(Key(1), sale_id_));
  const auto authorized_at = base::Now() - std::chrono::minutes(2);

  // Without an authorization on the row, the answer is written and reported as true. The empty
  // message becomes NULL, and no date leaves the column NULL.
  ASSERT_EQ(repo().RecordAnswer(ctx_, sale_id_, Key(1), "RECIBIDA", "", std::nullopt), true);
  EXPECT_EQ(Column(Key(1), "sri_message"), "NULL");
  EXPECT_EQ(Column(Key(1), "authorization_date"), "NULL");
  // The status has 22 characters and the server refuses it instead of cutting it short, so the row
  // keeps RECIBIDA.
  const auto too_long = repo().RecordAnswer(ctx_, sale_id_, Key(1), "ESTADO DEMASIADO LARGO", "", std::nullopt);
  ASSERT_FALSE(too_long);
  EXPECT_TRUE(too_long.error().Message().starts_with("ERROR: ")) << too_long.error().Message();
  EXPECT_EQ(Read(Key(1)).SRIStatus, "RECIBIDA");

  // Empty XML here means that the stored document stays, as the last check of this block shows. In
  // UpdateXML below the same empty string clears the column to NULL.
  ASSERT_EQ(repo().RecordAuthorization(ctx_, sale_id_, Key(1), "", "Autorización Exitosa", authorized_at), true);
  auto read = Read(Key(1));
  EXPECT_EQ(read.SRIStatus, "AUTORIZADO");
  EXPECT_EQ(read.SRIMessage, "Autorización Exitosa");
  EXPECT_EQ(read.AuthorizationDate, authorized_at);
  EXPECT_EQ(read.XMLContent, "<factura id=\"comprobante\"/>");

  ASSERT_TRUE(repo().UpdateXML(ctx_, Key(1), "<autorizado/>"));
  EXPECT_EQ(Read(Key(1)).XMLContent, "<autorizado/>");
  ASSERT_TRUE(repo().UpdateXML(ctx_, Key(1), ""));
  EXPECT_EQ(Column(Key(1), "xml_content"), "NULL");

  ASSERT_TRUE(repo().UpdateEmailSent(ctx_, Key(1), true));
  EXPECT_TRUE(Read(Key(1)).EmailSent);

  ASSERT_TRUE(repo().UpdateTaxPayerID(ctx_, Key(1), FinalConsumerID()));
  EXPECT_EQ(Read(Key(1)).TaxPayerID, FinalConsumerID());

  // With an unknown key the two Record calls report false, while UpdateXML succeeds without
  // telling. The row count of 1 shows that none of them inserted a receipt.
  EXPECT_EQ(repo().RecordAnswer(ctx_, sale_id_, Key(404), "AUTORIZADO", "x", std::nullopt), false);
  EXPECT_EQ(repo().RecordAuthorization(ctx_, sale_id_, Key(404), "", "x", std::nullopt), false);
  EXPECT_TRUE(repo().UpdateXML(ctx_, Key(404), "<x/>"));
  EXPECT_EQ(Scalar("SELECT count(*) FROM electronic_receipts"), "1");

  // No tax payer has this ID, so the foreign key refuses the change, and the error keeps that kind
  // for the caller.
  const auto unknown_customer = repo().UpdateTaxPayerID(ctx_, Key(1), 4242);
  ASSERT_FALSE(unknown_customer);
  EXPECT_TRUE(unknown_customer.error().Is(base::ErrorKind::ForeignKeyViolation));
}

TEST_F(ElectronicReceiptRepositoryTest, ThePendingListHoldsRecentPendingReceiptsNewestFirst) {
  struct Case {
    const char* status;
    const char* age;  // created this long ago on the server's clock
    bool pending;
  };
  // The pending rows are listed from newest to oldest, which lets want be filled in table order.
  // Two rows sit on either side of the two-day limit: one is a minute inside it, which leaves time
  // for the test to run, and one a second outside. The lowercase status shows that case matters.
  const Case cases[] = {
      {"PENDIENTE", "1 hour", true},           {"RECIBIDA", "2 hours", true},
      {"EN PROCESO", "3 hours", true},         {"ERROR_ENVIO", "4 hours", true},
      {"ERROR_RED", "2 days -1 minute", true}, {"PENDIENTE", "2 days 1 second", false},
      {"RECIBIDA", "49 hours", false},         {"AUTORIZADO", "5 minutes", false},
      {"RECHAZADO", "5 minutes", false},       {"DEVUELTA", "5 minutes", false},
      {"NO AUTORIZADO", "5 minutes", false},   {"pendiente", "5 minutes", false},
  };
  std::vector<std::string> want;
  int n = 0;
  for (const auto& c : cases) {
    // Each receipt gets its own sale, so the Create helper sets none of them aside. The amount
    // uses n before it is raised and the key after: the first case has 10.25 and Key(1), the
    // second 11.25 and Key(2).
    const auto sale = InsertTransaction(std::to_string(10 + n) + ".25", "2026-02-03", account_id_, sales_id_);
    const auto key = Key(++n);
    Create(NewReceipt(key, sale, c.status));
    // Create stamps the current time whatever the receipt says, so the age has to be set by SQL
    // afterwards. Using the server's now() keeps the test's own clock out of it.
    Run("UPDATE electronic_receipts SET created_at = now() - interval '" + std::string(c.age) +
        "' WHERE access_key = '" + key + "'");
    if (c.pending) want.push_back(key);
  }
  // Key(2) is the second pending row, so it appears at index 1 with this customer's name while
  // index 0 keeps the seeded one.
  Run("UPDATE electronic_receipts SET tax_payer_id = " + std::to_string(FinalConsumerID()) + " WHERE access_key = '" +
      Key(2) + "'");

  auto pending = repo().FindPendingReceipts(ctx_);
  ASSERT_TRUE(pending) << pending.error().Message();
  std::vector<std::string> keys;
  for (const auto& summary : *pending) keys.push_back(summary.AccessKey);
  EXPECT_EQ(keys, want);
  // Strictly newer, not merely equal: the ages differ by at least an hour, so the order does not
  // hang on ties.
  for (std::size_t i = 1; i < pending->size(); ++i) EXPECT_GT((*pending)[i - 1].CreatedAt, (*pending)[i].CreatedAt);

  ASSERT_GE(pending->size(), 2u);
  const auto& first = (*pending)[0];
  EXPECT_EQ(first.SRIStatus, "PENDIENTE");
  EXPECT_EQ(first.ClientName, "María Pérez");
  EXPECT_EQ(first.Amount, 10.25);
  // The fixture's own sale was inserted first, so the sale of the first case is the second one.
  EXPECT_EQ(first.TransactionNumber, "T-2");
  EXPECT_EQ(first.TransactionID,
            Id("SELECT transaction_id FROM electronic_receipts WHERE access_key = '" + Key(1) + "'"));
  EXPECT_EQ(first.ID, Id("SELECT id FROM electronic_receipts WHERE access_key = '" + Key(1) + "'"));
  EXPECT_EQ((*pending)[1].ClientName, "CONSUMIDOR FINAL");
  EXPECT_EQ((*pending)[1].Amount, 11.25);
}

// A movement holds one receipt; the others are set aside (earlier attempts, or an authorization
// of a key it no longer holds), however new they are.
TEST_F(ElectronicReceiptRepositoryTest, TheLatestReceiptOfATransactionIsTheOneNotSetAside) {
  // A movement without receipts is a success holding an empty optional, so callers must test both
  // the result and the optional.
  const auto none = repo().GetLatestByTransactionID(ctx_, sale_id_);
  ASSERT_TRUE(none) << none.error().Message();
  EXPECT_FALSE(none->has_value());

  const auto old = Create(NewReceipt(Key(1), sale_id_, "DEVUELTA"));
  // Storing this one sets the first aside, which leaves Key(2) as the movement's receipt.
  auto latest = Create(NewReceipt(Key(2), sale_id_, "AUTORIZADO"));
  const auto other_sale = InsertTransaction("20", "2026-02-04", account_id_, sales_id_);
  Create(NewReceipt(Key(3), other_sale));
  // Turns the dates round: the current receipt becomes a day old and the one set aside becomes the
  // newest. A choice by creation time would now give Key(1).
  Run("UPDATE electronic_receipts SET created_at = now() - interval '1 day' WHERE access_key = '" + Key(2) + "'");
  Run("UPDATE electronic_receipts SET created_at = now() WHERE access_key = '" + Key(1) + "'");

  struct Case {
    const char* what;
    std::int64_t transaction;
    std::int64_t want_id;
  };
  const Case cases[] = {
      {"a newer row set aside is not the receipt", sale_id_, latest.ID},
      {"another transaction has its own", other_sale,
       Id("SELECT id FROM electronic_receipts WHERE access_key = '" + Key(3) + "'")},
  };
  for (const auto& c : cases) {
    const auto read = repo().GetLatestByTransactionID(ctx_, c.transaction);
    // Both levels are checked before the double dereference below: the call succeeded, and a
    // receipt was found.
    ASSERT_TRUE(read && read->has_value()) << c.what;
    EXPECT_EQ((*read)->ID, c.want_id) << c.what;
    EXPECT_EQ((*read)->TransactionID, c.transaction) << c.what;
  }
  const auto read = repo().GetLatestByTransactionID(ctx_, sale_id_);
  EXPECT_EQ((*read)->SRIStatus, "AUTORIZADO");
  EXPECT_FALSE((*read)->SetAside);
  EXPECT_EQ((*read)->XMLContent, "<factura id=\"comprobante\"/>");
  EXPECT_NE(old.ID, latest.ID);

  // The set-aside row is still read by its movement and key, and listed when authorized.
  const auto set_aside = repo().LockByTransactionAndKey(ctx_, sale_id_, Key(1));
  ASSERT_TRUE(set_aside && set_aside->has_value());
  EXPECT_TRUE((*set_aside)->SetAside);
  // The key exists but under the other sale, so the result holds an empty optional.
  EXPECT_FALSE(*repo().LockByTransactionAndKey(ctx_, other_sale, Key(1)));
  // Key(1) is set aside but still DEVUELTA, and Key(2) is authorized but not set aside; neither
  // meets both conditions.
  EXPECT_TRUE(repo().FindSetAsideAuthorizedKeys(ctx_, sale_id_)->empty());
  // Changes only the status of the row set aside, which is then enough to have it listed. Key(2)
  // still stays out.
  Run("UPDATE electronic_receipts SET sri_status = 'AUTORIZADO' WHERE access_key = '" + Key(1) + "'");
  EXPECT_EQ(*repo().FindSetAsideAuthorizedKeys(ctx_, sale_id_), std::vector<std::string>{Key(1)});
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
