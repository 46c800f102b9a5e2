/*
 * Runs the account service against a database and judges each call by its returned status or
 * message, by rows read back with plain SQL and by the log text. The fixture builds the service
 * over root_, and its Create helper stores accounts through that same service. Table-driven tests
 * run their cases in order on one database, so an accepted case changes what the later ones meet.
 * The last test puts the service over a unit of work that forces a rollback, to show that neither
 * rows nor success log lines survive it.
 */
#include "application/service/account_service_impl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "db_service_fixture.h"

namespace sorlen::application::service {
namespace {

using sorlen::testing::RollingBackUnitOfWork;

// The defaults make a record the service accepts, so a test varies just the field it is about. The
// balance of 100 is what the update test later reads back as "100.00".
domain::Account NewAccount(const std::string& name, const std::string& number, double balance = 100) {
  domain::Account account;
  account.Name = name;
  account.Number = number;
  account.Type = "Ahorros";
  account.InitialBalance = balance;
  return account;
}

// Ties the service to the fixture's database and loggers. Base members are constructed before
// service_, so root_ and loggers_ must be ready when the base constructor ends; filling them in
// SetUp would be too late for the initializer of service_.
class AccountServiceTest : public sorlen::testing::ServiceTest {
 protected:
  // The unit of work is a parameter so that a test can run the service over a different one and
  // still find its log lines through LogText.
  std::unique_ptr<AccountServiceImpl> ServiceOver(std::shared_ptr<domain::UnitOfWork> uow) {
    return NewAccountService(std::move(uow), loggers_.info, loggers_.error);
  }

  // Returns the object into which CreateNewAccount wrote the new ID, ready for later calls. A
  // failure is recorded with EXPECT and the test goes on, because ASSERT macros work only in
  // functions that return void.
  domain::Account Create(const std::string& name, const std::string& number) {
    auto account = NewAccount(name, number);
    const auto created = service_->CreateNewAccount(ctx_, account);
    // The streamed text is evaluated only when the check fails, so error() is not called on a
    // successful result.
    EXPECT_TRUE(created) << created.error().Message();
    return account;
  }

  std::string AccountCount() { return Scalar("SELECT count(*) FROM accounts"); }

  std::unique_ptr<AccountServiceImpl> service_ = ServiceOver(root_);
};

TEST_F(AccountServiceTest, CreateStoresTheAccountAndLogsIt) {
  auto account = NewAccount("Caja chica", "001", 0.01);
  ASSERT_TRUE(service_->CreateNewAccount(ctx_, account));
  // The service writes the generated ID and the creation time into the caller's object, which is
  // why the account is not const. A default Timestamp means the time was never set.
  EXPECT_GT(account.ID, 0);
  EXPECT_NE(account.CreatedAt, base::Timestamp{});

  auto read = service_->GetAccountByID(ctx_, account.ID);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->Name, "Caja chica");
  EXPECT_EQ(read->Number, "001");
  EXPECT_EQ(read->InitialBalance, 0.01);
  EXPECT_NE(LogText().find("New account created: Caja chica (Number: 001)"), std::string::npos) << LogText();
}

TEST_F(AccountServiceTest, AnAccountMayOpenAtZero) {
  auto account = NewAccount("Caja", "001", 0);
  const auto created = service_->CreateNewAccount(ctx_, account);
  ASSERT_TRUE(created) << created.error().Message();
  // Zero is the lowest balance accepted, and the column gives it back as text with two decimals.
  EXPECT_EQ(Scalar("SELECT initial_balance FROM accounts WHERE id = " + std::to_string(account.ID)), "0.00");
}

// NaN needs its own case because every ordered comparison with it is false: a plain "balance < 0"
// test would let it through. Positive infinity passes such a test too, yet must be refused with
// the same message.
TEST_F(AccountServiceTest, CreateRefusesInvalidRecordsAndStoresNothing) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    domain::Account account;
    const char* want;
  };
  // A default account breaks three rules at once. The messages come back in the order Name, Type,
  // Number, joined by line breaks, and the default balance adds none.
  domain::Account empty;
  const Case cases[] = {
      {"negative balance", NewAccount("Caja", "001", -5), "InitialBalance debe ser almenos 0"},
      {"NaN balance", NewAccount("Caja", "001", kNaN), "InitialBalance debe ser almenos 0"},
      {"infinite balance", NewAccount("Caja", "001", kInf), "InitialBalance debe ser almenos 0"},
      {"minus infinite balance", NewAccount("Caja", "001", -kInf), "InitialBalance debe ser almenos 0"},
      {"no number", NewAccount("Caja", ""), "el campo Number es requerido"},
      {"nothing",
       empty,
       "el campo Name es requerido\nel campo Type es requerido\nel campo Number es requerido"},
  };
  for (const auto& c : cases) {
    // The service takes a modifiable account, so it gets a copy; the ID check below then shows
    // that a refusal left the object without an ID.
    auto account = c.account;
    const auto created = service_->CreateNewAccount(ctx_, account);
    ASSERT_FALSE(created) << c.what;
    EXPECT_EQ(created.error().Message(), c.want) << c.what;
    EXPECT_EQ(account.ID, 0) << c.what;
    EXPECT_EQ(AccountCount(), "0") << c.what;
    EXPECT_NE(LogText().find(std::string("Validation error creating account: ") + c.want), std::string::npos)
        << c.what;
  }
}

TEST_F(AccountServiceTest, CreateRefusesAnotherAccountsNameOrNumber) {
  Create("Caja", "001");
  struct Case {
    const char* name;
    const char* number;
    bool refused;
  };
  // The order matters. Refusing "Caja"/"002" leaves 002 free for "caja", and refusing
  // "Banco"/"001" leaves the name Banco free for the last case, which must also avoid 002, taken
  // by then.
  const Case cases[] = {
      {"Caja", "002", true},
      {"Banco", "001", true},
      {"caja", "002", false},  // exact text: letter case counts
      {"Banco", "003", false},
  };
  for (const auto& c : cases) {
    // Counted afresh in each round because accepted cases add rows: the count is 1 for the first
    // three cases and 2 when the last one starts.
    const auto before = AccountCount();
    auto account = NewAccount(c.name, c.number);
    const auto created = service_->CreateNewAccount(ctx_, account);
    const auto label = std::string(c.name) + "/" + c.number;
    if (c.refused) {
      ASSERT_FALSE(created) << label;
      EXPECT_EQ(created.error().Message(), "ya existe una cuenta con el mismo nombre o número ingresado") << label;
      EXPECT_EQ(AccountCount(), before) << label;
    } else {
      EXPECT_TRUE(created) << label << ": " << created.error().Message();
    }
  }
}

TEST_F(AccountServiceTest, UpdateRefusesAnotherAccountsNameOrNumberButNotItsOwn) {
  Create("Caja", "001");
  const auto bank = Create("Banco", "002");
  struct Case {
    const char* name;
    const char* number;
    const char* want;  // nullptr: accepted
    const char* stored_number;
  };
  // Either field alone is enough for a clash with "Caja"/"001". The third case sends the account's
  // own values, which must not count as a duplicate of itself.
  const Case cases[] = {
      {"Caja", "002", "ya existe otra cuenta con el mismo nombre o número ingresado", "002"},
      {"Banco", "001", "ya existe otra cuenta con el mismo nombre o número ingresado", "002"},
      {"Banco", "002", nullptr, "002"},
      {"Banco Pichincha", "", nullptr, "NULL"},  // an empty number clears the stored one
  };
  for (const auto& c : cases) {
    // Each case starts from the account as first created, so edits of an earlier case don't leak
    // into the next.
    auto changed = bank;
    changed.Name = c.name;
    changed.Number = c.number;
    const auto updated = service_->UpdateAccount(ctx_, changed);
    const auto label = std::string(c.name) + "/" + c.number;
    if (c.want) {
      ASSERT_FALSE(updated) << label;
      EXPECT_EQ(updated.error().Message(), c.want) << label;
    } else {
      EXPECT_TRUE(updated) << label << ": " << updated.error().Message();
    }
    // Read after refusals as well: the stored number must still be 002. Scalar shows an SQL NULL
    // as the text "NULL", so an empty number is stored as no value and not as an empty string.
    EXPECT_EQ(Scalar("SELECT number FROM accounts WHERE id = " + std::to_string(bank.ID)), c.stored_number) << label;
  }
  EXPECT_NE(LogText().find("Account updated: Banco Pichincha (ID: " + std::to_string(bank.ID) + ")"),
            std::string::npos);
}

TEST_F(AccountServiceTest, UpdateNeverChangesTheInitialBalance) {
  const auto account = Create("Caja", "001");
  // Update ignores the balance altogether. Even NaN, which create refuses, is accepted here and
  // leaves the stored 100.00 untouched.
  for (const double balance : {0.0, 999.0, std::numeric_limits<double>::quiet_NaN()}) {
    auto changed = account;
    changed.InitialBalance = balance;
    ASSERT_TRUE(service_->UpdateAccount(ctx_, changed)) << balance;
    EXPECT_EQ(Scalar("SELECT initial_balance FROM accounts"), "100.00") << balance;
  }
}

TEST_F(AccountServiceTest, InvalidIdsAreRefusedBeforeTheDatabase) {
  // A canceled context fails any statement: only a refusal made before it can come back.
  const auto canceled = Canceled();
  struct Case {
    const char* what;
    std::function<base::Status(std::int64_t)> call;
  };
  const Case cases[] = {
      {"get", [&](std::int64_t id) -> base::Status {
         auto got = service_->GetAccountByID(canceled, id);
         if (!got) return base::Fail(got.error());
         return {};
       }},
      {"update", [&](std::int64_t id) {
         auto account = NewAccount("Caja", "001");
         account.ID = id;
         return service_->UpdateAccount(canceled, account);
       }},
      {"delete", [&](std::int64_t id) { return service_->DeleteAccount(canceled, id); }},
  };
  for (const auto& c : cases) {
    // Account IDs start at 1 for these checks: zero is refused as well as negative numbers.
    for (const std::int64_t id : {0, -1}) {
      const auto status = c.call(id);
      ASSERT_FALSE(status) << c.what << " " << id;
      EXPECT_EQ(status.error().Message(), "ID de cuenta inválido") << c.what << " " << id;
    }
  }
}

TEST_F(AccountServiceTest, GetOfAMissingAccountFails) {
  const auto got = service_->GetAccountByID(ctx_, 999);
  ASSERT_FALSE(got);
  // The service puts its own prefix before the message, but the error must still be recognised as
  // "no rows" by callers. The rfind call with position 0 is a starts-with test.
  EXPECT_TRUE(base::IsNoRows(got.error()));
  EXPECT_EQ(got.error().Message().rfind("failed to get account: ", 0), 0u) << got.error().Message();
}

TEST_F(AccountServiceTest, GetAllListsByName) {
  // Created in the reverse of the expected order, so a list in order of insertion would fail.
  Create("Caja", "001");
  Create("Banco", "002");
  const auto all = service_->GetAllAccounts(ctx_);
  ASSERT_TRUE(all) << all.error().Message();
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0].Name, "Banco");
  EXPECT_EQ((*all)[1].Name, "Caja");
}

// The second account has no transactions and can be deleted, which shows that the check looks at
// the given account and not at the whole transactions table.
TEST_F(AccountServiceTest, DeleteIsRefusedWhileTheAccountHasTransactions) {
  const auto used = Create("Caja", "001");
  const auto unused = Create("Banco", "002");
  const auto category = InsertCategory("Ventas");
  InsertTransaction(used.ID, category);
  InsertTransaction(used.ID, category);

  const auto refused = service_->DeleteAccount(ctx_, used.ID);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Message(), kAccountHasTransactions);
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts WHERE id = " + std::to_string(used.ID)), "1");
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "2");

  ASSERT_TRUE(service_->DeleteAccount(ctx_, unused.ID));
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts WHERE id = " + std::to_string(unused.ID)), "0");
  EXPECT_NE(LogText().find("Account deleted: " + std::to_string(unused.ID)), std::string::npos);
  // A refused delete must not leave a success line in the log.
  EXPECT_EQ(LogText().find("Account deleted: " + std::to_string(used.ID)), std::string::npos);
}

TEST_F(AccountServiceTest, DeleteOfAMissingAccountSaysSo) {
  const auto deleted = service_->DeleteAccount(ctx_, 4242);
  ASSERT_FALSE(deleted);
  // The caller's message carries a prefix, while the log line checked below holds the bare reason
  // after the ID.
  EXPECT_EQ(deleted.error().Message(), "error al eliminar la cuenta: " + std::string(kAccountNotFound));
  EXPECT_TRUE(base::IsNoRows(deleted.error()));
  EXPECT_NE(LogText().find("Failed to delete account 4242: " + std::string(kAccountNotFound)), std::string::npos);
  EXPECT_EQ(LogText().find("Account deleted: 4242"), std::string::npos);
}

// The account has no transactions, so the service's own check lets it pass and the foreign key of
// the recurring rule stops the delete. The error kind must survive the prefix that the service
// adds.
TEST_F(AccountServiceTest, DeleteOfAnAccountARuleNamesFailsWithTheDatabasesError) {
  const auto account = Create("Caja", "001");
  InsertRecurringRule(account.ID, InsertCategory("Arriendos", "Egreso"));

  const auto failed = service_->DeleteAccount(ctx_, account.ID);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().Is(base::ErrorKind::ForeignKeyViolation));
  EXPECT_EQ(failed.error().Message().rfind("error al eliminar la cuenta: ERROR: ", 0), 0u) << failed.error().Message();
  EXPECT_NE(LogText().find("Failed to delete account " + std::to_string(account.ID) + ": ERROR: "), std::string::npos);
  EXPECT_EQ(AccountCount(), "1");
}

TEST_F(AccountServiceTest, DeleteWaitsForATransactionBeingAddedAndThenRefuses) {
  const auto account = Create("Caja", "001");
  const auto category = InsertCategory("Ventas");

  // The delete starts while an insert for this account is still pending. It has to see that row
  // once it is there and give the service's own refusal, not a database error starting with
  // "ERROR: ". The 60 seconds bound the wait, so a lock that is never released ends in a failure
  // and not in a hang.
  const auto deleted = CallWhileInsertPending(account.ID, category, [&] {
    return service_->DeleteAccount(ctx_.WithTimeout(std::chrono::seconds(60)), account.ID);
  });
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().Message(), kAccountHasTransactions);
  EXPECT_EQ(AccountCount(), "1");
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "1");
}

TEST_F(AccountServiceTest, WritesRunInOneDatabaseTransaction) {
  const auto kept = Create("Caja", "001");
  // Shares the database with service_, through which the account above was really stored.
  const auto rolling = ServiceOver(std::make_shared<RollingBackUnitOfWork>(*root_));
  struct Case {
    const char* what;
    std::function<base::Status()> call;
  };
  const Case cases[] = {
      {"create", [&] {
         auto account = NewAccount("Banco", "002");
         return rolling->CreateNewAccount(ctx_, account);
       }},
      {"update", [&] {
         auto changed = kept;
         changed.Name = "Renombrada";
         return rolling->UpdateAccount(ctx_, changed);
       }},
      {"delete", [&] { return rolling->DeleteAccount(ctx_, kept.ID); }},
  };
  // All three cases can use the same stored account because each one is undone: a surviving
  // insert, rename or delete would change the "Caja/001" read after every call.
  for (const auto& c : cases) {
    const auto status = c.call();
    ASSERT_FALSE(status) << c.what;
    EXPECT_NE(status.error().Message().find(RollingBackUnitOfWork::kForced), std::string::npos) << c.what;
    EXPECT_EQ(Scalar("SELECT string_agg(name || '/' || number, ',') FROM accounts"), "Caja/001") << c.what;
  }
  // Success may be logged only once the transaction has gone through, so the rolled-back calls
  // must leave no such line.
  EXPECT_EQ(LogText().find("New account created: Banco"), std::string::npos);
  EXPECT_EQ(LogText().find("Account updated: Renombrada"), std::string::npos);
}

}  // namespace
}  // namespace sorlen::application::service
