/*
 * Checks account listings and single reads on small sets of movements whose results can be worked
 * out by hand. Tests store rows with Arrange or Create, read them through repo() and compare
 * order, balances and filled relations. Balances are checked against literal numbers and, in
 * ExpectRunningBalances, against a sum over the plain rows. Accounts, categories and customers
 * come from member initializers and exist before a test body runs; the movements do not, so each
 * test creates its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "transaction_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::Day;
using sorlen::testing::TransactionTest;

std::vector<std::string> Descriptions(const std::vector<domain::TransactionSummary>& rows) {
  std::vector<std::string> descriptions;
  for (const auto& row : rows) descriptions.push_back(row.Description);
  return descriptions;
}

// Filters built one value at a time.
class Filter {
 public:
  Filter& From(base::Date day) { return Set(filters_.StartDate, day); }
  Filter& To(base::Date day) { return Set(filters_.EndDate, day); }
  Filter& Category(std::int64_t id) { return Set(filters_.CategoryID, id); }
  Filter& Type(std::string type) { return Set(filters_.CategoryType, std::move(type)); }
  Filter& Describing(std::string text) { return Set(filters_.Description, std::move(text)); }
  // Lets a chain of setters stand where filters are expected, as in the case tables; the result is
  // a copy. A field never set stays empty, which is not the same as one set to a zero date or
  // empty text.
  operator domain::TransactionFilters() const { return filters_; }

 private:
  template <typename T, typename V>
  Filter& Set(std::optional<T>& field, V value) {
    field = std::move(value);
    return *this;
  }
  domain::TransactionFilters filters_;
};

class TransactionListingTest : public TransactionTest {
 protected:
  // ExpectRunningBalances repeats the initial balances 100 and 1000, so a change here needs the
  // same change there.
  std::int64_t caja_ = NewAccount("Caja", "100");
  std::int64_t banco_ = NewAccount("Banco", "1000");
  std::int64_t sales_ = NewCategory("Ventas", "Ingreso");
  std::int64_t supplies_ = NewCategory("Suministros", "Egreso");
  std::int64_t services_ = NewCategory("Servicios básicos", "Egreso");
  std::int64_t adjustment_ = SeededCategory("Ajuste por Reconciliación", "Ajuste");
  std::int64_t customer_ = NewTaxPayer("0991234567001", "Ferretería El Martillo");
  std::int64_t receipt_customer_ = NewTaxPayer("1712345678", "Juan Receptor");

  // Five movements of Caja (one of each sign rule, two on one day) and one of Banco.
  void Arrange() {
    // The order of creation counts: on 10 January the purchase is stored first and gets the lower
    // id, so newest first lists the invoice above it. Banco's sale is stored last but dated 7
    // January, so a listing ordered by id alone would show. The counter sale has a customer of its
    // own, the invoiced one only through its receipt.
    auto counter = Draft(caja_, sales_, Day(2026, 1, 5), 50, "Venta mostrador");
    counter.TaxPayerID = customer_;
    Create(counter);
    Create(caja_, supplies_, Day(2026, 1, 10), 20, "Compra papel");
    const auto invoiced = Create(caja_, sales_, Day(2026, 1, 10), 30, "Venta factura 10%");
    NewReceipt(invoiced.ID, receipt_customer_, "AUTORIZADO");
    Create(caja_, services_, Day(2026, 2, 1), 15, "Pago luz");
    Create(caja_, adjustment_, Day(2026, 2, 15), 5, "Ajuste caja");
    Create(banco_, sales_, Day(2026, 1, 7), 500, "Venta banco");
  }

  // The invariant of every listing, whatever its filters: each row's balance is its account's
  // initial balance plus every movement of that account up to the row, oldest first.
  void ExpectRunningBalances(const std::vector<domain::TransactionSummary>& newest_first, const std::string& what) {
    std::map<std::int64_t, double> balance{{caja_, 100}, {banco_, 1000}};
    std::map<std::int64_t, double> after;
    // One pass over the movements of both accounts, in the order that defines the balance: date,
    // then id. The map keeps a sum per account, so interleaved rows do not mix; an account not
    // named in it starts at 0.
    for (const auto& row : pqxx::nontransaction(*admin_).exec(
             "SELECT t.id, t.account_id, t.amount::float8, c.type = 'Ingreso' FROM transactions t "
             "LEFT JOIN categories c ON c.id = t.category_id ORDER BY t.transaction_date, t.id")) {
      double& account = balance[row[1].as<std::int64_t>()];
      // A movement without category yields NULL for the comparison; as<bool>(false) turns that
      // into false, so it subtracts.
      account += row[3].as<bool>(false) ? row[2].as<double>() : -row[2].as<double>();
      after[row[0].as<std::int64_t>()] = account;
    }
    for (const auto& row : newest_first) {
      // Rows are looked up by id, so a filtered list passes only if its balances still count the
      // movements it leaves out.
      EXPECT_DOUBLE_EQ(row.RunningBalance, after[row.ID]) << what << ": " << row.Description;
    }
  }
};

TEST_F(TransactionListingTest, RunningBalanceIsTheAccountsBalanceAfterTheRow) {
  Arrange();
  struct Case {
    const char* what;
    domain::TransactionFilters filters;
    std::optional<std::string> search;
    std::vector<std::string> want;  // newest first
  };
  const std::vector<std::string> all = {"Ajuste caja", "Pago luz", "Venta factura 10%", "Compra papel",
                                        "Venta mostrador"};
  // Zero dates and an empty description or search mean no filter, but an empty category type is a
  // filter that matches nothing. The search text is a pattern: in "venta_m" the underscore stands
  // for the space of "Venta mostrador", and in "pa%luz" the percent covers "go ". "-202602-" hits
  // the month part of the number, which the two February rows share.
  const Case cases[] = {
      {"no filter", {}, std::nullopt, all},
      {"zero dates, empty texts", Filter().From(base::Date()).To(base::Date()).Describing(""), "", all},
      {"from a day, inclusive", Filter().From(Day(2026, 1, 10)), std::nullopt,
       {"Ajuste caja", "Pago luz", "Venta factura 10%", "Compra papel"}},
      {"up to a day, inclusive", Filter().To(Day(2026, 1, 10)), std::nullopt,
       {"Venta factura 10%", "Compra papel", "Venta mostrador"}},
      {"one day", Filter().From(Day(2026, 1, 10)).To(Day(2026, 1, 10)), std::nullopt,
       {"Venta factura 10%", "Compra papel"}},
      {"category", Filter().Category(sales_), std::nullopt, {"Venta factura 10%", "Venta mostrador"}},
      {"category type", Filter().Type("Egreso"), std::nullopt, {"Pago luz", "Compra papel"}},
      {"empty category type", Filter().Type(""), std::nullopt, {}},
      {"description, any case", Filter().Describing("VENTA"), std::nullopt, {"Venta factura 10%", "Venta mostrador"}},
      {"search in description", {}, "papel", {"Compra papel"}},
      {"search in number", {}, "-202602-", {"Ajuste caja", "Pago luz"}},
      {"search in category name", {}, "SERVICIOS", {"Pago luz"}},
      {"search in customer name", {}, "martillo", {"Venta mostrador"}},
      {"search in the receipt's customer name", {}, "receptor", {"Venta factura 10%"}},
      {"underscore matches one character", {}, "venta_m", {"Venta mostrador"}},
      {"percent matches a run", {}, "pa%luz", {"Pago luz"}},
      {"quote is only text", {}, "x' OR '1'='1", {}},
      {"start date and search", Filter().From(Day(2026, 1, 6)), "venta", {"Venta factura 10%"}},
  };
  for (const auto& c : cases) {
    const auto rows = repo().FindAllTransactionsByAccount(ctx_, caja_, c.filters, c.search);
    ASSERT_TRUE(rows) << c.what << ": " << rows.error().Message();
    EXPECT_EQ(Descriptions(*rows), c.want) << c.what;
    ExpectRunningBalances(*rows, c.what);

    // A page of 100 holds any of these results whole, so the paged and unpaged reads must select
    // the same rows in the same order.
    const auto page = repo().FindTransactionsByAccount(ctx_, caja_, 1, 100, c.filters, c.search);
    ASSERT_TRUE(page) << c.what << ": " << page.error().Message();
    EXPECT_EQ(page->TotalCount, static_cast<std::int64_t>(c.want.size())) << c.what;
    EXPECT_EQ(Descriptions(page->Data), c.want) << c.what;
  }

  // Spelled out once: only "Ingreso" adds; "Egreso" and "Ajuste" subtract.
  const auto rows = repo().FindAllTransactionsByAccount(ctx_, caja_, {}, std::nullopt);
  ASSERT_TRUE(rows);
  std::vector<double> balances;
  for (const auto& row : *rows) balances.push_back(row.RunningBalance);
  // From 100, oldest first: +50 is 150, -20 is 130, +30 is 160, -15 is 145 and the adjustment's -5
  // is 140; the list runs the other way. Whole numbers this small are exact in a double, so plain
  // equality works.
  EXPECT_EQ(balances, (std::vector<double>{140, 145, 160, 130, 150}));
  // The newest row's balance is the account's current balance.
  EXPECT_EQ(*repo().GetBalanceAsOf(ctx_, caja_, Day(2026, 2, 16)), *base::Decimal::Parse("140"));
}

TEST_F(TransactionListingTest, EveryAccountListsWithItsOwnBalance) {
  Arrange();
  const auto rows = repo().FindAllTransactions(ctx_, {}, std::nullopt);
  ASSERT_TRUE(rows) << rows.error().Message();
  EXPECT_EQ(rows->size(), 6u);
  ExpectRunningBalances(*rows, "all accounts");
  // Banco's sale lies between Caja's two by date, yet has to show 1000 + 500 = 1500 and leave
  // Caja's sums alone.
  const auto sales = repo().FindAllTransactions(ctx_, Filter().Category(sales_), "venta");
  ASSERT_TRUE(sales);
  EXPECT_EQ(Descriptions(*sales), (std::vector<std::string>{"Venta factura 10%", "Venta banco", "Venta mostrador"}));
  ExpectRunningBalances(*sales, "sales of all accounts");
}

TEST_F(TransactionListingTest, PagesCutTheListingWithoutChangingBalances) {
  const auto account = NewAccount("Chica", "0");
  for (int day = 1; day <= 21; ++day) {
    // One movement a day with the day as its amount. Each third day subtracts, so the balance goes
    // down as well as up: 1, 3, 0, 4, 9, 3 over the first six days.
    Create(account, day % 3 == 0 ? supplies_ : sales_, Day(2026, 3, day), day, "movimiento " + std::to_string(day));
  }
  const auto all = repo().FindAllTransactionsByAccount(ctx_, account, {}, std::nullopt);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 21u);

  struct Case {
    std::int64_t page;
    std::size_t rows;
  };
  // Page 4 lies past the end of 21 rows: it is empty but no error, and still reports 21 rows and 3
  // pages.
  const Case cases[] = {{1, 10}, {2, 10}, {3, 1}, {4, 0}};
  std::vector<domain::TransactionSummary> joined;
  for (const auto& c : cases) {
    const auto page = repo().FindTransactionsByAccount(ctx_, account, c.page, 10, {}, std::nullopt);
    ASSERT_TRUE(page) << "page " << c.page << ": " << page.error().Message();
    EXPECT_EQ(page->Data.size(), c.rows) << "page " << c.page;
    EXPECT_EQ(page->TotalCount, 21) << "page " << c.page;
    EXPECT_EQ(page->TotalPages, 3) << "page " << c.page;
    EXPECT_EQ(page->Page, c.page);
    EXPECT_EQ(page->PageSize, 10);
    joined.insert(joined.end(), page->Data.begin(), page->Data.end());
  }
  ASSERT_EQ(joined.size(), all->size());
  // Joined in page order, the pages must repeat the whole listing; a row lost or doubled at a cut
  // would shift the ids.
  for (std::size_t i = 0; i < joined.size(); ++i) {
    EXPECT_EQ(joined[i].ID, (*all)[i].ID) << i;
    EXPECT_EQ(joined[i].RunningBalance, (*all)[i].RunningBalance) << i;
  }

  struct Pages {
    std::int64_t count;
    std::int64_t size;
    std::int64_t want;
  };
  // With one movement a day from 1 March, an end date of day `count` selects that many rows. 20 by
  // 10 fills two pages without a third, while 21 by 10 needs a third for one row.
  for (const auto& p : {Pages{21, 10, 3}, Pages{20, 10, 2}, Pages{1, 10, 1}, Pages{21, 7, 3}, Pages{21, 1, 21}}) {
    const auto page = repo().FindTransactionsByAccount(ctx_, account, 1, p.size, Filter().To(Day(2026, 3, p.count)),
                                                       std::nullopt);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->TotalPages, p.want) << p.count << " rows by " << p.size;
  }

  const auto empty = repo().FindTransactionsByAccount(ctx_, NewAccount("Vacía"), 1, 10, {}, std::nullopt);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Data.empty());
  EXPECT_EQ(empty->TotalCount, 0);
  EXPECT_EQ(empty->TotalPages, 0);

  // Pages count from 1 and hold at least one row. Anything lower is expected to be an error,
  // unlike a page past the end, which is merely empty.
  const std::pair<std::int64_t, std::int64_t> invalid[] = {{0, 10}, {1, 0}, {-1, 10}};
  for (const auto& [page, size] : invalid) {
    const auto refused = repo().FindTransactionsByAccount(ctx_, account, page, size, {}, std::nullopt);
    ASSERT_FALSE(refused) << page << "/" << size;
    EXPECT_EQ(refused.error().Message(), "failed to query transactions: invalid page or page size");
  }
}

TEST_F(TransactionListingTest, ReadsShowTheLatestReceipt) {
  const auto two = Create(caja_, sales_, Day(2026, 1, 5), 10, "dos recibos");
  const auto none = Create(caja_, sales_, Day(2026, 1, 6), 10, "sin recibo");
  // The latest receipt is the second of three stored, so neither the last insert nor the highest
  // id gives the right answer; created_at does. NewReceipt keeps set_aside in step with that.
  NewReceipt(two.ID, customer_, "DEVUELTA", "now() - interval '1 hour'");
  const auto latest = NewReceipt(two.ID, receipt_customer_, "AUTORIZADO", "now()");
  NewReceipt(two.ID, customer_, "RECHAZADO", "now() - interval '2 hours'");
  Run("UPDATE electronic_receipts SET sri_message = 'Autorización Exitosa' WHERE id = " + S(latest));

  const auto read = repo().GetTransactionByID(ctx_, two.ID, {});
  ASSERT_TRUE(read) << read.error().Message();
  ASSERT_TRUE(read->ElectronicReceipt);
  EXPECT_EQ(read->ElectronicReceipt->ID, latest);
  EXPECT_EQ(read->ElectronicReceipt->SRIStatus, "AUTORIZADO");
  EXPECT_EQ(read->ElectronicReceipt->TransactionID, two.ID);
  EXPECT_EQ(read->ElectronicReceipt->TaxPayerID, receipt_customer_);
  EXPECT_EQ(read->ElectronicReceipt->Environment, 1);
  EXPECT_EQ(read->ElectronicReceipt->ReceiptType, "01");
  EXPECT_EQ(read->ElectronicReceipt->SRIMessage, "Autorización Exitosa");

  const auto plain = repo().GetTransactionByID(ctx_, none.ID, {});
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->ElectronicReceipt);

  const auto rows = repo().FindAllTransactionsByAccount(ctx_, caja_, {}, std::nullopt);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  // Newest first puts the movement of 6 January, which has no receipt, at index 0; its status
  // reads as an empty string.
  EXPECT_EQ((*rows)[0].SRIStatus, "");
  EXPECT_EQ((*rows)[1].SRIStatus, "AUTORIZADO");
}

TEST_F(TransactionListingTest, ReadsFillTheRelationsAskedFor) {
  const auto user = NewUser("cajera", "Cajero");
  auto sale = Draft(caja_, sales_, Day(2026, 1, 5), 23, "Venta con todo");
  sale.TaxPayerID = customer_;
  sale.CreatedByID = user;
  sale.PaymentMethodCode = "01";
  sale.TipAmount = 1.25;
  // The codes are stored out of alphabetical order, so sorting by code instead of id would show
  // below. The empty one tests what a missing code reads as.
  for (const char* code : {"P-2", "", "P-1"}) {
    domain::TransactionItem item;
    item.Description = std::string("línea ") + code;
    item.Quantity = 1.5;
    item.UnitPrice = 2.123456;
    item.Subtotal = 3.19;
    item.ProductCode = code;
    item.TaxRate = 4;
    sale.Items.push_back(item);
  }
  auto reimbursement = ReimbursementDocument();
  reimbursement.TaxBase15 = 10;
  reimbursement.TaxAmount = 1.5;
  reimbursement.Total = 11.5;
  sale.Reimbursements = {reimbursement};
  // Create works on a copy, so its result has to be kept: the ID, TransactionNumber, CreatedAt and
  // item ids used below are filled in there.
  sale = Create(sale);

  // Without options, items, reimbursements and the customer stay empty although they are stored.
  // Category and creator are expected all the same, which is why they are dereferenced here.
  const auto bare = repo().GetTransactionByID(ctx_, sale.ID, {});
  ASSERT_TRUE(bare) << bare.error().Message();
  EXPECT_TRUE(bare->Items.empty());
  EXPECT_TRUE(bare->Reimbursements.empty());
  EXPECT_FALSE(bare->TaxPayer);
  EXPECT_EQ(bare->Category->Name, "Ventas");
  EXPECT_EQ(bare->Category->Type, "Ingreso");
  EXPECT_EQ(bare->CreatedByUser->Username, "cajera");
  EXPECT_FALSE(bare->UpdatedByUser);
  EXPECT_EQ(bare->TransactionNumber, sale.TransactionNumber);
  EXPECT_EQ(bare->TransactionDate, Day(2026, 1, 5));
  EXPECT_EQ(bare->TipAmount, 1.25);
  EXPECT_EQ(bare->PaymentMethodCode, "01");
  EXPECT_EQ(bare->CreatedAt, sale.CreatedAt);

  const auto full = repo().GetTransactionByID(ctx_, sale.ID, domain::ApplyOptions({domain::WithAllRelations}));
  ASSERT_TRUE(full);
  ASSERT_EQ(full->Items.size(), 3u);
  EXPECT_EQ(full->Items[0].ProductCode, "P-2");  // by id: the order they were stored in
  EXPECT_EQ(full->Items[1].ProductCode, "GEN");  // stored as NULL
  EXPECT_EQ(full->Items[2].ProductCode, "P-1");
  EXPECT_EQ(full->Items[0].ID, sale.Items[0].ID);
  EXPECT_EQ(full->Items[0].UnitPrice, 2.123456);
  EXPECT_EQ(full->Items[0].TaxRate, 4);
  ASSERT_EQ(full->Reimbursements.size(), 1u);
  EXPECT_EQ(full->Reimbursements[0].DocSecuencial, "000000009");
  EXPECT_EQ(full->Reimbursements[0].IssueDate, Day(2026, 1, 3));
  EXPECT_EQ(full->Reimbursements[0].ProviderCountryCode, "");
  EXPECT_EQ(full->Reimbursements[0].Total, 11.5);
  ASSERT_TRUE(full->TaxPayer);
  EXPECT_EQ(full->TaxPayer->Name, "Ferretería El Martillo");
  EXPECT_TRUE(full->TaxPayer->Addresses.empty());

  // A part that fails to load stays empty; the read still succeeds.
  Run("ALTER TABLE transaction_items RENAME COLUMN aux_code TO aux");
  Run("ALTER TABLE reimbursements RENAME COLUMN doc_type TO doc");
  Run("ALTER TABLE tax_payers RENAME COLUMN phone TO telefono");
  const auto partial = repo().GetTransactionByID(ctx_, sale.ID, domain::ApplyOptions({domain::WithAllRelations}));
  ASSERT_TRUE(partial) << partial.error().Message();
  EXPECT_TRUE(partial->Items.empty());
  EXPECT_TRUE(partial->Reimbursements.empty());
  EXPECT_FALSE(partial->TaxPayer);
  // Asked for directly, the same failing items give an error with the cause behind the prefix; the
  // read of the whole transaction passes over it.
  const auto items = repo().GetItemsByTransactionID(ctx_, sale.ID);
  ASSERT_FALSE(items);
  EXPECT_TRUE(items.error().Message().starts_with("failed to get transaction items: ")) << items.error().Message();
}

TEST_F(TransactionListingTest, ACustomerComesOnlyFromTheTransactionItself) {
  const auto sale = Create(caja_, sales_, Day(2026, 1, 5), 10);
  // The receipt names a customer the sale itself lacks. A search finds a sale by that name, but a
  // full read leaves TaxPayer empty, so callers cannot take it for the receipt's customer.
  NewReceipt(sale.ID, receipt_customer_, "AUTORIZADO");
  const auto read = repo().GetTransactionByID(ctx_, sale.ID, domain::ApplyOptions({domain::WithAllRelations}));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->TaxPayer);
  EXPECT_TRUE(read->Items.empty());

  // A missing transaction reads the same in Spanish wherever it is read.
  for (const auto& [read, missing] : {std::pair{"GetTransactionByID", repo().GetTransactionByID(ctx_, 987654, {})},
                                      std::pair{"LockTransactionState", repo().LockTransactionState(ctx_, 987654)}}) {
    // Both calls sit in one initializer list, so they have to return the same type. The absence
    // shows in three ways: the message, IsNoRows and the kind NotFound.
    ASSERT_FALSE(missing) << read;
    EXPECT_EQ(missing.error().Message(), "la transacción no existe") << read;
    EXPECT_TRUE(base::IsNoRows(missing.error())) << read;
    EXPECT_TRUE(missing.error().Is(base::ErrorKind::NotFound)) << read;
  }
}

TEST_F(TransactionListingTest, BalanceAsOfLeavesOutTheDayItself) {
  Arrange();
  struct Case {
    base::Date date;
    const char* want;
  };
  // The date is an open end: movements dated before it count. 10 January still gives 150, since
  // both movements of that day are left out and Banco's 500 of 7 January belongs to another
  // account. Nothing is dated after 15 February, so 2030 gives the same 140.
  const Case cases[] = {
      {base::Date(), "100"},        // zero date: the initial balance
      {Day(2026, 1, 5), "100"},     // the day's own sale left out
      {Day(2026, 1, 6), "150"},     // included the day after
      {Day(2026, 1, 10), "150"},
      {Day(2026, 1, 11), "160"},    // +30 -20
      {Day(2026, 2, 16), "140"},    // -15, and the adjustment subtracts
      {Day(2030, 1, 1), "140"},
  };
  for (const auto& c : cases) {
    const auto balance = repo().GetBalanceAsOf(ctx_, caja_, c.date);
    ASSERT_TRUE(balance) << c.date.ToIso();
    // Compared as text, so the form counts too: a whole balance is written without decimals.
    EXPECT_EQ(balance->ToString(), c.want) << c.date.ToIso();
  }
  // An unknown account is an error, not a balance of 0, and the wrapped message still answers to
  // IsNoRows.
  const auto missing = repo().GetBalanceAsOf(ctx_, 987654, Day(2026, 1, 1));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Message(), "failed to get initial balance: no rows in result set");
  EXPECT_TRUE(base::IsNoRows(missing.error()));
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
