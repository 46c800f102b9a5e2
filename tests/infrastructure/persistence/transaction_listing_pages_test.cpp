/*
 * Checks paged account listings against a slow, simple model. SetUp stores 310 movements;
 * ReadPlainly loads the tables, Naive sorts, sums, filters and cuts the rows in memory, and
 * ExpectPagesAsNaive compares ids, balances and counts with the repository's pages. One test does
 * so on the rows as stored, with many filters and searches; the other repeats it after each of a
 * series of writes. Both also check that transaction_day_totals agrees with the movements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "transaction_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::Day;
using sorlen::testing::TransactionTest;

// A stored movement as plain columns, read without the listing's statements.
struct Plain {
  std::int64_t id = 0;
  std::optional<std::int64_t> account;
  std::string date;  // ISO, so it sorts as the day does
  // Whole cents, so the sums in Naive carry no rounding error.
  std::int64_t cents = 0;
  std::optional<std::string> description;
  std::string number;
  std::optional<std::int64_t> category;
  std::string category_name;
  std::optional<std::string> category_type;
  std::optional<std::string> customer;  // the movement's own, else its latest receipt's
};

// Missing text matches nothing, while an empty part matches any text that is present. Case is
// folded byte by byte, and the cast to unsigned char is needed since std::tolower is undefined for
// negative values, which bytes of accented letters may be. % and _ have no special meaning here,
// so the queries leave them out.
bool Contains(const std::optional<std::string>& text, const std::string& part) {
  if (!text) return false;
  const auto lower = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  return lower(*text).find(lower(part)) != std::string::npos;
}

// Balances compare exactly. The expected one is whole cents divided by 100, the double nearest to
// the two-decimal value, so the listing has to give that same double.
struct Listed {
  std::int64_t id;
  double balance;
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& row) { return out << row.id << ":" << row.balance; }

// An account of 240 movements over twelve days (twenty a day, stored out of date order),
// every sign rule, customers of their own or only on a receipt, another account's movements
// on the same days and a few without account.
class TransactionPagesTest : public TransactionTest {
 protected:
  // Initializers run in declaration order before SetUp, so the ids are there when SetUp builds its
  // SQL. The adjustment category is looked up, not added, as the database comes with it.
  std::int64_t caja_ = NewAccount("Caja", "250.50");
  std::int64_t banco_ = NewAccount("Banco", "0");
  std::int64_t sales_ = NewCategory("Ventas", "Ingreso");
  std::int64_t supplies_ = NewCategory("Suministros", "Egreso");
  std::int64_t adjustment_ = SeededCategory("Ajuste por Reconciliación", "Ajuste");
  std::int64_t andes_ = NewTaxPayer("0991234567001", "Comercial Andes");
  std::int64_t receptor_ = NewTaxPayer("1712345678", "Juan Receptor");
  std::int64_t maria_ = NewTaxPayer("1712345679", "Maria Lopez");

  void SetUp() override {
    // Row i gets its data from remainders: 1 to 240 belong to Caja, 241 to 300 to Banco and 301 to
    // 310 to no account. Because 7 and 12 share no factor, i * 7 % 12 hits each of twelve days
    // once per twelve rows; row 1 falls on 8 March, row 2 on 3 March. i % 4 = 3 leaves the
    // category NULL. Amounts lie between 1.00 and 10.99, row 1 having 1.37.
    Run("INSERT INTO transactions (transaction_number, description, amount, transaction_date, account_id, "
        "category_id, tax_payer_id, created_at, updated_at) "
        "SELECT 'T-' || i, CASE i % 4 WHEN 0 THEN 'Venta ' WHEN 1 THEN 'Compra ' WHEN 2 THEN 'Ajuste ' "
        "ELSE 'Otro ' END || i, (i * 37 % 1000) / 100.0 + 1, DATE '2026-03-01' + (i * 7 % 12), "
        "CASE WHEN i <= 240 THEN " + S(caja_) + " WHEN i <= 300 THEN " + S(banco_) + " END, "
        "CASE i % 4 WHEN 0 THEN " + S(sales_) + " WHEN 1 THEN " + S(supplies_) + " WHEN 2 THEN " +
        S(adjustment_) + " END, CASE WHEN i % 6 = 0 THEN " + S(andes_) + " END, now(), now() "
        "FROM generate_series(1, 310) i");
    // Receipts: one naming a customer on movements without their own; on others, an older
    // receipt names Maria and the latest names Andes.
    Run("INSERT INTO issuers (ruc, business_name, main_address, establishment_address, establishment_code, "
        "emission_point_code, signature_path, created_at, updated_at) VALUES ('1790012345001', 'Andina', "
        "'Quito', 'Quito', '001', '001', '/cert.p12', now(), now())");
    // Several of one movement exist only as the upgrade to one receipt per movement left them:
    // all but the latest set aside.
    Run("INSERT INTO electronic_receipts (transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, "
        "sri_status, environment, created_at, updated_at, set_aside) "
        "SELECT t.id, (SELECT id FROM issuers), r.customer, t.id || '-' || r.n, '01', 'AUTORIZADO', 1, "
        "r.created_at, r.created_at, TRUE FROM transactions t, LATERAL (VALUES "
        "(1, " + S(receptor_) + ", now() - interval '1 day', t.id % 5 = 0), "
        "(2, " + S(maria_) + ", now() - interval '2 days', t.id % 7 = 0), "
        "(3, " + S(andes_) + ", now() - interval '1 day', t.id % 7 = 0)) r(n, customer, created_at, wanted) "
        "WHERE r.wanted");
    // A transaction whose id is divisible by 35 has two receipts of one day ago with equal times,
    // as now() is fixed within a statement. The higher id then decides, here and in ReadPlainly,
    // so it does not matter in which order the insert stored them.
    Run("UPDATE electronic_receipts r SET set_aside = FALSE WHERE NOT EXISTS (SELECT 1 FROM electronic_receipts "
        "newer WHERE newer.transaction_id = r.transaction_id AND (newer.created_at, newer.id) > (r.created_at, r.id))");
  }

  // Every movement, straight from the tables; the latest receipt chosen here.
  std::vector<Plain> ReadPlainly() {
    std::map<std::int64_t, std::tuple<std::string, std::int64_t, std::string>> latest;  // created, id, customer
    // A libpqxx connection takes one transaction object at a time. This one is a temporary and
    // gone before the next query below starts, while the returned result keeps its rows for the
    // loop.
    for (const auto& row : pqxx::nontransaction(*admin_).exec(
             "SELECT r.transaction_id, to_char(r.created_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.US'), r.id, "
             "p.name FROM electronic_receipts r JOIN tax_payers p ON p.id = r.tax_payer_id")) {
      const std::tuple<std::string, std::int64_t, std::string> receipt{row[1].as<std::string>(),
                                                                        row[2].as<std::int64_t>(),
                                                                        row[3].as<std::string>()};
      auto& kept = latest[row[0].as<std::int64_t>()];
      // An absent entry starts with an empty time, below any timestamp text, so the first receipt
      // is kept. The UTC text has a fixed width down to microseconds and so sorts as time.
      if (std::get<0>(receipt) > std::get<0>(kept) ||
          (std::get<0>(receipt) == std::get<0>(kept) && std::get<1>(receipt) > std::get<1>(kept))) {
        kept = receipt;
      }
    }
    std::vector<Plain> rows;
    // The left joins keep movements without category or customer. COALESCE lets the name be read
    // as a plain string, while the type stays NULL so that a filter by type cannot match it.
    for (const auto& row : pqxx::nontransaction(*admin_).exec(
             "SELECT t.id, t.account_id, t.transaction_date::text, (t.amount * 100)::bigint, t.description, "
             "t.transaction_number, t.category_id, COALESCE(c.name, ''), c.type, p.name FROM transactions t "
             "LEFT JOIN categories c ON c.id = t.category_id LEFT JOIN tax_payers p ON p.id = t.tax_payer_id")) {
      Plain plain;
      plain.id = row[0].as<std::int64_t>();
      plain.account = row[1].get<std::int64_t>();
      plain.date = row[2].as<std::string>();
      plain.cents = row[3].as<std::int64_t>();
      plain.description = row[4].get<std::string>();
      plain.number = row[5].as<std::string>();
      plain.category = row[6].get<std::int64_t>();
      plain.category_name = row[7].as<std::string>();
      plain.category_type = row[8].get<std::string>();
      plain.customer = row[9].get<std::string>();
      if (!plain.customer && latest.contains(plain.id)) plain.customer = std::get<2>(latest[plain.id]);
      rows.push_back(plain);
    }
    return rows;
  }

  struct Query {
    const char* what;
    std::int64_t page;
    std::int64_t size;
    domain::TransactionFilters filters;
    std::optional<std::string> search;
  };

  // The page as a loop over every row computes it: order the account's rows oldest first and
  // sum every one of them from the initial balance, keep the selected ones, turn newest first
  // and cut.
  std::pair<std::vector<Listed>, std::int64_t> Naive(const std::vector<Plain>& all, std::int64_t account,
                                                     const Query& q) {
    const auto& f = q.filters;
    std::vector<Plain> ordered;
    for (const auto& row : all) {
      if (row.account == account) ordered.push_back(row);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const Plain& a, const Plain& b) { return std::tie(a.date, a.id) < std::tie(b.date, b.id); });
    std::int64_t cents = std::stoll(Scalar("SELECT (initial_balance * 100)::bigint FROM accounts WHERE id = " +
                                           S(account)));
    std::vector<Listed> listed;
    for (const auto& row : ordered) {
      // The sum comes before the filters, so a row that is filtered out still moves the balance of
      // later ones. A missing category type is unequal to "Ingreso" and so subtracts, as Egreso
      // and Ajuste do.
      cents += row.category_type == "Ingreso" ? row.cents : -row.cents;
      const bool searched = !q.search || Contains(row.description, *q.search) || Contains(row.number, *q.search) ||
                            Contains(row.category_name, *q.search) || Contains(row.customer, *q.search);
      // ISO dates compare as text in calendar order, both ends included. A row without category
      // fails a category or type filter, because an empty optional equals no value. One hit among
      // the four searched texts is enough, but the filters must hold as well.
      if ((!f.StartDate || row.date >= f.StartDate->ToIso()) && (!f.EndDate || row.date <= f.EndDate->ToIso()) &&
          (!f.CategoryID || row.category == *f.CategoryID) &&
          (!f.CategoryType || row.category_type == *f.CategoryType) &&
          (!f.Description || Contains(row.description, *f.Description)) && searched) {
        listed.push_back({row.id, static_cast<double>(cents) / 100});
      }
    }
    std::reverse(listed.begin(), listed.end());
    const auto total = static_cast<std::int64_t>(listed.size());
    // Both ends are clamped to the total, so a page past the end is empty: of 240 rows by 7, page
    // 35 starts at 238 and holds two, and page 36 starts at 240. The page must be at least 1, or
    // `from` turns negative.
    const auto from = std::min(total, (q.page - 1) * q.size);
    const auto to = std::min(total, from + q.size);
    return {std::vector<Listed>(listed.begin() + from, listed.begin() + to), total};
  }

  void ExpectPagesAsNaive(const std::vector<Query>& queries, const std::string& step) {
    // The tables are read once for the whole batch, so nothing may write between this read and the
    // last query.
    const auto all = ReadPlainly();
    for (const auto& q : queries) {
      const auto [want, count] = Naive(all, caja_, q);
      const auto page = repo().FindTransactionsByAccount(ctx_, caja_, q.page, q.size, q.filters, q.search);
      ASSERT_TRUE(page) << step << ", " << q.what << ": " << page.error().Message();
      std::vector<Listed> got;
      for (const auto& row : page->Data) got.push_back({row.ID, row.RunningBalance});
      EXPECT_EQ(got, want) << step << ", " << q.what;
      EXPECT_EQ(page->TotalCount, count) << step << ", " << q.what;
      // Rounds up in integers: 240 rows by 7 give 246 / 7 = 35 pages, and no rows give 0.
      EXPECT_EQ(page->TotalPages, (count + q.size - 1) / q.size) << step << ", " << q.what;
    }
  }

  domain::TransactionFilters From(base::Date start, std::optional<base::Date> end = std::nullopt) {
    domain::TransactionFilters filters;
    filters.StartDate = start;
    filters.EndDate = end;
    return filters;
  }
  domain::TransactionFilters Type(const std::string& type) {
    domain::TransactionFilters filters;
    filters.CategoryType = type;
    return filters;
  }
  domain::TransactionFilters Category(std::int64_t id) {
    domain::TransactionFilters filters;
    filters.CategoryID = id;
    return filters;
  }
  domain::TransactionFilters Describing(const std::string& text) {
    domain::TransactionFilters filters;
    filters.Description = text;
    return filters;
  }

  // Groups whose kept totals differ from the movements themselves.
  std::string DayTotalsOff() {
    // EXCEPT in both directions finds missing, surplus and differing groups; one with a wrong
    // total counts twice, once from each side. It treats NULLs as equal, so groups without a
    // category compare too. A kept group whose count fell to zero also shows, since GROUP BY
    // yields no such row, so emptied groups must leave the table.
    return Scalar(R"(
      WITH kept AS (SELECT account_id, transaction_date, category_id, row_count, amount FROM transaction_day_totals),
           actual AS (SELECT account_id, transaction_date, category_id, count(*), sum(amount) FROM transactions
                      WHERE account_id IS NOT NULL GROUP BY 1, 2, 3)
      SELECT count(*) FROM ((TABLE kept EXCEPT TABLE actual) UNION ALL (TABLE actual EXCEPT TABLE kept)) off)");
  }
};

TEST_F(TransactionPagesTest, EveryPageEqualsTheNaiveListing) {
  // Caja's 240 rows set the page numbers: page 17 of 7 ends at row 119, just before the middle.
  // "venta" finds its 60 sales, so page 10 of 6 is the last, page 7 starts past the middle, page 9
  // of 7 holds rows 57 to 60 and page 11 of 6 is empty. The older receipt's customer is expected
  // to match nothing, because each such movement has a later receipt naming another.
  const std::vector<Query> queries = {
      {"first page", 1, 7, {}, std::nullopt},
      {"middle page", 17, 7, {}, std::nullopt},
      {"deepest page, two rows", 35, 7, {}, std::nullopt},
      {"beyond the last page", 36, 7, {}, std::nullopt},
      {"pages that split days", 9, 13, {}, std::nullopt},
      {"one page of everything", 1, 1000, {}, std::nullopt},
      {"date range, deep", 4, 9, From(Day(2026, 3, 3), Day(2026, 3, 9)), std::nullopt},
      {"from a day, deepest", 20, 10, From(Day(2026, 3, 5)), std::nullopt},
      {"category type, middle", 3, 7, Type("Egreso"), std::nullopt},
      {"adjustments subtract", 2, 11, Type("Ajuste"), std::nullopt},
      {"category", 5, 5, Category(sales_), std::nullopt},
      {"description", 2, 10, Describing("compra"), std::nullopt},
      {"search, middle page", 4, 6, {}, "venta"},
      {"search, deepest page", 10, 6, {}, "venta"},
      {"search, past the middle", 7, 6, {}, "venta"},
      {"search, last page cut short", 9, 7, {}, "venta"},
      {"search, one row past the middle", 32, 1, {}, "venta"},
      {"search, beyond the last page", 11, 6, {}, "venta"},
      {"search and dates, deepest page", 4, 9, From(Day(2026, 3, 3), Day(2026, 3, 9)), "a"},
      {"search in the receipt's customer only", 3, 5, {}, "receptor"},
      {"search skips an older receipt's customer", 1, 50, {}, "maria"},
      {"search in the customer's own name", 2, 4, {}, "andes"},
      {"search in the number", 2, 8, {}, "t-1"},
      {"search with a start date", 2, 6, From(Day(2026, 3, 6)), "compra"},
      {"search and a type", 1, 100, Type("Egreso"), "7"},
      {"search in a category's name only", 2, 9, {}, "suministros"},
      {"search matching nearly every row", 3, 20, {}, "a"},
      {"search in a category's name, a type and dates", 1, 50, From(Day(2026, 3, 4), Day(2026, 3, 10)), "ventas"},
      {"search in a category's name and a description", 1, 50, Describing("7"), "suministros"},
  };
  ExpectPagesAsNaive(queries, "as stored");
  EXPECT_EQ(DayTotalsOff(), "0");
}

// The day totals follow every kind of write, so every page stays as the rows give it.
TEST_F(TransactionPagesTest, PagesFollowEveryWrite) {
  // Caja keeps 240 movements through the first steps, where page 27 of 9 is the last, with rows
  // 235 to 240. Later steps change the count, so the same numbers may then land in the middle or
  // beyond the end.
  const std::vector<Query> queries = {
      {"first page", 1, 7, {}, std::nullopt},
      {"middle page", 12, 9, {}, std::nullopt},
      {"deepest page", 27, 9, {}, std::nullopt},
      {"expenses, deep", 6, 9, Type("Egreso"), std::nullopt},
      {"sales", 3, 9, Category(sales_), std::nullopt},
      {"searched, a category's name", 2, 9, {}, "suministros"},
      {"searched, nearly every row", 4, 9, {}, "a"},
      {"searched, deepest page", 24, 9, {}, "a"},
  };
  // Looks the id up when the step runs, since earlier steps have by then changed categories,
  // accounts and flags.
  const auto first = [&](const std::string& where) { return Id("SELECT min(id) FROM transactions WHERE " + where); };
  domain::User admin;
  admin.ID = NewUser("supervisora");
  admin.Username = "supervisora";
  admin.Role = "Admin";
  // The steps build on each other and their order matters: the sales category turns to Egreso,
  // which flips the sign of its movements, before one of them is voided, and supplies get id 900
  // before that id is deleted. The thirty inserted rows have no category and share one day, so
  // they lower each later balance of Caja by 1 + ... + 30 = 465. The last step leaves no
  // movements, so pages and totals must both come out empty.
  const std::string steps[] = {
      "UPDATE transactions SET amount = amount + 3.33 WHERE id % 5 = 1",
      "UPDATE transactions SET transaction_date = transaction_date + 2 WHERE id % 9 = 0",
      "UPDATE transactions SET category_id = NULL WHERE id % 11 = 0",
      "UPDATE transactions SET category_id = " + S(sales_) + " WHERE id % 13 = 0",
      "UPDATE transactions SET account_id = " + S(banco_) + " WHERE id % 17 = 0",
      "UPDATE transactions SET account_id = " + S(caja_) + " WHERE account_id IS NULL",
      "UPDATE transactions SET is_voided = TRUE WHERE id % 3 = 0",
      "DELETE FROM transactions WHERE id % 19 = 0",
      "UPDATE categories SET type = 'Egreso' WHERE id = " + S(sales_),
      "UPDATE categories SET id = 900 WHERE id = " + S(supplies_),
      "void",
      "DELETE FROM categories WHERE id = 900",
      "DELETE FROM accounts WHERE id = " + S(banco_),
      "INSERT INTO transactions (transaction_number, amount, transaction_date, account_id, category_id, created_at, "
      "updated_at) SELECT 'N-' || i, i, DATE '2026-03-04', " + S(caja_) + ", NULL, now(), now() "
      "FROM generate_series(1, 30) i",
      "TRUNCATE transactions CASCADE",
  };
  for (const auto& step : steps) {
    if (step == "void") {
      // "void" is a marker, not SQL: this step goes through the repository, so the day totals are
      // also tested against what VoidTransaction writes.
      const auto voided = Void(first("account_id = " + S(caja_) + " AND NOT is_voided AND category_id = " + S(sales_)),
                               admin);
      ASSERT_TRUE(voided) << voided.error().Message();
    } else {
      Run(step);
    }
    EXPECT_EQ(DayTotalsOff(), "0") << step;
    // The tables are read again after each step, so the expected pages move with the writes.
    ExpectPagesAsNaive(queries, step);
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
