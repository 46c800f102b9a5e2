/*
 * Runs the account repository against a real database through the unit of work of the shared
 * fixture. Tests usually write through the repository and check the outcome by reading it back, or
 * with plain SQL where the stored form matters, as with an empty number kept as NULL. Failures are
 * checked by kind and by message, because callers can see both. Rows in other tables are inserted
 * with SQL, so these tests need no other repository.
 */
#include "infrastructure/persistence/account_repository.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "persistence_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::PersistenceTest;

class AccountRepositoryTest : public PersistenceTest {
 protected:
  domain::AccountRepository& repo() { return uow_->Accounts(); }

  // CreateAccount fills the ID and timestamps into the object it is given, which is why that same
  // object is returned. Names must differ within a test, since a repeated name is refused. A
  // failure is recorded without stopping the test, as a function with a return value cannot use
  // ASSERT.
  domain::Account Create(const std::string& name, const std::string& number, double balance = 0) {
    domain::Account account;
    account.Name = name;
    account.Number = number;
    account.Type = "Ahorros";
    account.InitialBalance = balance;
    const auto made = repo().CreateAccount(ctx_, account);
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return account;
  }
};

TEST_F(AccountRepositoryTest, CreatesAndReadsBackEveryField) {
  const auto before = base::Now();
  const auto created = Create("Caja", "", 100.5);
  EXPECT_GT(created.ID, 0);
  EXPECT_GE(created.CreatedAt, before);
  EXPECT_EQ(created.CreatedAt, created.UpdatedAt);
  // An empty number is stored as NULL but comes back as an empty string, so callers do not meet
  // the NULL.
  EXPECT_EQ(Scalar("SELECT number FROM accounts WHERE id = " + std::to_string(created.ID)), "NULL");

  auto read = repo().GetAccountByID(ctx_, created.ID);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->Name, "Caja");
  EXPECT_EQ(read->Number, "");
  EXPECT_EQ(read->Type, "Ahorros");
  EXPECT_EQ(read->InitialBalance, 100.5);
  // Exact equality requires the timestamp handed out at creation to have no finer precision than
  // the column keeps.
  EXPECT_EQ(read->CreatedAt, created.CreatedAt);
  EXPECT_EQ(read->UpdatedAt, created.UpdatedAt);
}

// Ties round away from zero, so -0.005 becomes -0.01. The double nearest to 1.005 lies slightly
// below it, yet 1.01 is expected: the rounding has to follow the decimal notation and not the
// binary value.
TEST_F(AccountRepositoryTest, InitialBalancesKeepTwoDecimals) {
  struct Case {
    double balance;
    double want;
  };
  const Case cases[] = {{100.5, 100.5}, {100.555, 100.56}, {1.005, 1.01}, {-0.005, -0.01}, {0.1, 0.1}};
  int n = 0;
  for (const auto& c : cases) {
    // The running number keeps the names distinct, as each case adds a row.
    const auto created = Create("Cuenta " + std::to_string(++n), "", c.balance);
    auto read = repo().GetAccountByID(ctx_, created.ID);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->InitialBalance, c.want) << c.balance;
  }
}

// The value is rejected as the fourth statement parameter, and the error carries the usual prefix
// of a failed creation. The count confirms that no row was left behind.
TEST_F(AccountRepositoryTest, ABalanceThatIsNoNumberIsRefused) {
  domain::Account account;
  account.Name = "Caja";
  account.Type = "Ahorros";
  account.InitialBalance = std::nan("");
  const auto made = repo().CreateAccount(ctx_, account);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().Message(), "failed to create account: parameter $4: amount is not a finite number");
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts"), "0");
}

// The twin has another type and no number, so the name alone causes the conflict. The prefix added
// to the message must not hide the error kind, which callers need to recognise a duplicate.
TEST_F(AccountRepositoryTest, ADuplicateNameFailsButADuplicateNumberDoesNot) {
  Create("Caja", "001");
  domain::Account twin;
  twin.Name = "Caja";
  twin.Type = "Corriente";
  const auto made = repo().CreateAccount(ctx_, twin);
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().Message().starts_with("failed to create account: ")) << made.error().Message();
  EXPECT_TRUE(made.error().Is(base::ErrorKind::UniqueViolation));

  const auto same_number = Create("Banco", "001");
  EXPECT_GT(same_number.ID, 0);
}

// A row matches when its name is equal or when a non-empty number is equal, unless it is the row
// to leave out. IDs are positive, so 0 leaves out nothing. With "Banco", "001" and Caja left out,
// the number no longer matches but the other row's name does, hence true. Banco's NULL number must
// not match an empty one.
TEST_F(AccountRepositoryTest, AccountExistsComparesNamesAndNonEmptyNumbersExactly) {
  const auto caja = Create("Caja", "001");
  const auto banco = Create("Banco", "");
  struct Case {
    const char* what;
    std::string name;
    std::string number;
    std::int64_t exclude;
    bool want;
  };
  const Case cases[] = {
      {"same name, other number", "Caja", "999", 0, true},
      {"same number, other name", "Otra", "001", 0, true},
      {"empty number compares names only", "Otra", "", 0, false},
      {"empty number, same name", "Caja", "", 0, true},
      {"own row left out", "Caja", "001", caja.ID, false},
      {"another row's name", "Banco", "001", caja.ID, true},
      {"a NULL number matches by name only", "Otra", "", caja.ID, false},
      {"letter case counts", "caja", "", 0, false},
      {"blanks count", "Caja ", " 001", 0, false},
      {"left-out row with NULL number", "Banco", "", banco.ID, false},
  };
  for (const auto& c : cases) {
    const auto exists = repo().AccountExists(ctx_, c.name, c.number, c.exclude);
    ASSERT_TRUE(exists) << c.what;
    EXPECT_EQ(*exists, c.want) << c.what;
  }
}

// The balance is changed to 999 in the object, yet 50 must come back: an update does not touch the
// initial balance.
TEST_F(AccountRepositoryTest, UpdateChangesNameNumberAndTypeOnly) {
  auto account = Create("Caja", "001", 50);
  account.Name = "Caja chica";
  account.Number = "";
  account.Type = "Corriente";
  account.InitialBalance = 999;
  // A failed call becomes -1, which no row count can equal, so one comparison covers both an error
  // and a wrong count.
  ASSERT_EQ(repo().UpdateAccount(ctx_, account).value_or(-1), 1);

  auto read = repo().GetAccountByID(ctx_, account.ID);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Name, "Caja chica");
  EXPECT_EQ(read->Number, "");
  EXPECT_EQ(read->Type, "Corriente");
  EXPECT_EQ(read->InitialBalance, 50);
  EXPECT_EQ(read->CreatedAt, account.CreatedAt);
  EXPECT_GE(read->UpdatedAt, account.UpdatedAt);
  EXPECT_EQ(Scalar("SELECT number FROM accounts WHERE id = " + std::to_string(account.ID)), "NULL");
}

// Writes and reads treat a missing row differently: update and delete succeed with a count of 0,
// while a read fails. IsNoRows must recognise that error despite the added prefix.
TEST_F(AccountRepositoryTest, MissingRows) {
  domain::Account ghost;
  ghost.ID = 4242;
  ghost.Name = "Nadie";
  // No error: the count tells the caller that nothing matched.
  EXPECT_EQ(repo().UpdateAccount(ctx_, ghost).value_or(-1), 0);
  EXPECT_EQ(repo().DeleteAccount(ctx_, 4242).value_or(-1), 0);

  const auto read = repo().GetAccountByID(ctx_, 4242);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().Message(), "failed to get account: no rows in result set");
  EXPECT_TRUE(base::IsNoRows(read.error()));
}

// Created out of order, so insertion order cannot pass for sorting.
TEST_F(AccountRepositoryTest, ListsByName) {
  Create("Caja", "");
  Create("Ahorros", "");
  Create("Banco", "");
  auto all = repo().GetAllAccounts(ctx_);
  ASSERT_TRUE(all) << all.error().Message();
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[0].Name, "Ahorros");
  EXPECT_EQ((*all)[1].Name, "Banco");
  EXPECT_EQ((*all)[2].Name, "Caja");
}

TEST_F(AccountRepositoryTest, DeleteIsRefusedWhileARecurringRuleUsesTheAccount) {
  const auto account = Create("Caja", "");
  // INSERT ... SELECT takes its category from a row already in the table; with no categories it
  // would insert no rule and nothing would block the delete.
  Run("INSERT INTO recurring_transactions (description, amount, account_id, category_id, interval, start_date, "
      "next_run_date, created_at, updated_at) SELECT 'Arriendo', 10, " + std::to_string(account.ID) +
      ", id, 'MONTHLY', '2025-01-01', '2025-02-01', now(), now() FROM categories LIMIT 1");
  const auto deleted = repo().DeleteAccount(ctx_, account.ID);
  ASSERT_FALSE(deleted);
  EXPECT_TRUE(deleted.error().Is(base::ErrorKind::ForeignKeyViolation)) << deleted.error().Message();
  // Unlike creating and reading, deleting passes the database's message on without a prefix.
  EXPECT_TRUE(deleted.error().Message().starts_with("ERROR: ")) << "unwrapped: " << deleted.error().Message();

  // With the rule gone the same delete works, which shows that the rule was the obstacle.
  Run("DELETE FROM recurring_transactions");
  EXPECT_TRUE(repo().DeleteAccount(ctx_, account.ID));
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts"), "0");
}

// Two transactions on one account and one on another show that the count is kept apart by account.
// ID 999 has no row: locking it must still succeed, and its count is 0.
TEST_F(AccountRepositoryTest, CountsOnlyTheAccountsTransactionsAndLocksEvenAMissingRow) {
  const auto used = Create("Caja", "");
  const auto other = Create("Banco", "");
  for (const auto& [account, number] : {std::pair{used.ID, 1}, {used.ID, 2}, {other.ID, 3}}) {
    Run("INSERT INTO transactions (amount, account_id, category_id, transaction_number, created_at, updated_at) "
        "SELECT 5, " + std::to_string(account) + ", id, 'ING-202601-" + std::to_string(number) +
        "', now(), now() FROM categories LIMIT 1");
  }
  struct Case {
    std::int64_t id;
    std::int64_t want;
  };
  for (const auto& c : {Case{used.ID, 2}, Case{other.ID, 1}, Case{999, 0}}) {
    // Lock and count run on the same transaction's repositories. A lock error is returned from the
    // callback, so it shows up in the assertion below instead of being mistaken for a count.
    const auto counted = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Result<std::int64_t> {
      if (auto locked = tx.Accounts().LockAccount(ctx_, c.id); !locked) return base::Fail(locked.error());
      return tx.Accounts().CountTransactions(ctx_, c.id);
    });
    ASSERT_TRUE(counted) << c.id << ": " << counted.error().Message();
    EXPECT_EQ(*counted, c.want) << c.id;
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
