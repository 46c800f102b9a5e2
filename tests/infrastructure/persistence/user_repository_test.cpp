/*
 * Checks the user repository against a real database: creating, reading, listing, updating,
 * deleting and locking users. Tests go through repo(), the repository of the root unit of work, so
 * these calls run outside any explicit transaction; the lock test also opens one, because the lock
 * needs it. Create supplies stored users with their assigned ID and timestamps. Failures are
 * checked both by message and by error kind, since callers can branch on the kind while the
 * message carries the context.
 */
#include "infrastructure/persistence/user_repository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::PersistenceTest;

// Stored and compared as plain text; no test here checks a password against it.
constexpr char kHash[] = "$2a$10$abcdefghijklmnopqrstuuKz3v6nJp7V0ZlU9vO2mZ1Q6X0yqY8Sa";

class UserRepositoryTest : public PersistenceTest {
 protected:
  domain::UserRepository& repo() { return uow_->Users(); }

  // Returns the user as CreateUser left it, with ID and timestamps filled in. A failed insert is
  // recorded but does not stop the test, as a function returning a value cannot use ASSERT.
  domain::User Create(const std::string& username, const std::string& role) {
    domain::User user;
    user.Username = username;
    user.PasswordHash = kHash;
    user.FirstName = "Ana";
    user.LastName = "";
    user.Role = role;
    const auto made = repo().CreateUser(ctx_, user);
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return user;
  }

  // Keeps the order of the input, so it can also be used to check sorting.
  static std::vector<std::string> Usernames(const std::vector<domain::User>& users) {
    std::vector<std::string> names;
    for (const auto& user : users) names.push_back(user.Username);
    return names;
  }
};

TEST_F(UserRepositoryTest, HasUsersOnlyAfterTheFirstIsCreated) {
  auto has = repo().HasUsers(ctx_);
  ASSERT_TRUE(has) << has.error().Message();
  EXPECT_FALSE(*has);
  Create("admin", "Admin");
  // The same repository object is asked again, so a false answer must not be remembered.
  has = repo().HasUsers(ctx_);
  ASSERT_TRUE(has);
  EXPECT_TRUE(*has);
}

TEST_F(UserRepositoryTest, CreatesAndReadsBackEveryFieldWithTheHash) {
  const auto created = Create("ana", "Cajero");
  EXPECT_GT(created.ID, 0);
  EXPECT_EQ(created.CreatedAt, created.UpdatedAt);
  // Both lookups must return the same complete record, so they share one set of checks.
  for (const auto& read : {repo().GetUserByID(ctx_, created.ID), repo().GetUserByUsername(ctx_, "ana")}) {
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_EQ(read->ID, created.ID);
    EXPECT_EQ(read->Username, "ana");
    EXPECT_EQ(read->PasswordHash, kHash);
    EXPECT_EQ(read->FirstName, "Ana");
    EXPECT_EQ(read->LastName, "");
    EXPECT_EQ(read->Role, "Cajero");
    // Exact equality holds only if CreateUser hands back a time no finer than the microseconds a
    // PostgreSQL timestamp keeps.
    EXPECT_EQ(read->CreatedAt, created.CreatedAt);
  }
}

TEST_F(UserRepositoryTest, AMissingUserIsExactlyUserNotFound) {
  Create("admin", "Admin");
  struct Case {
    const char* what;
    base::Result<domain::User> read;
  };
  // Usernames match exactly: with only admin stored, neither Admin nor the name with a blank after
  // it finds it. These reads run while the array is built, before the loop checks them.
  const Case cases[] = {
      {"other letter case", repo().GetUserByUsername(ctx_, "Admin")},
      {"trailing blank", repo().GetUserByUsername(ctx_, "admin ")},
      {"unknown id", repo().GetUserByID(ctx_, 4242)},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.read) << c.what;
    EXPECT_EQ(c.read.error().Message(), "user not found") << c.what;
    EXPECT_TRUE(c.read.error().Is(base::ErrorKind::NotFound)) << c.what;
    // The fixed message does not hide the origin: the error is still recognised as an empty query
    // result.
    EXPECT_TRUE(base::IsNoRows(c.read.error())) << c.what;
  }
}

TEST_F(UserRepositoryTest, OtherReadFailuresKeepTheirCause) {
  // A timeout of zero has run out before the query can start. The failure must keep its own
  // message and kind and not be reported as a missing user.
  const auto read = repo().GetUserByID(ctx_.WithTimeout(std::chrono::seconds(0)), 1);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().Message(), "failed to get user by ID: context deadline exceeded");
  EXPECT_TRUE(base::IsDeadline(read.error()));
}

TEST_F(UserRepositoryTest, ListsAllByUsernameAndByExactRole) {
  // Created out of alphabetical order, so the sorted list cannot be mere insertion order. Eva's
  // role differs from Admin only in its first letter and must stay out of the Admin list.
  Create("carla", "Admin");
  Create("beto", "Supervisor");
  Create("ana", "Admin");
  Create("dario", "Cajero");
  Create("eva", "admin");

  auto all = repo().GetAllUsers(ctx_);
  ASSERT_TRUE(all) << all.error().Message();
  EXPECT_EQ(Usernames(*all), (std::vector<std::string>{"ana", "beto", "carla", "dario", "eva"}));

  auto admins = repo().GetUsersByRole(ctx_, "Admin");
  ASSERT_TRUE(admins);
  auto names = Usernames(*admins);
  // The order within a role is not part of what is checked, so the names are sorted before
  // comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ana", "carla"}));

  // A role nobody has gives an empty list, not an error.
  auto nobody = repo().GetUsersByRole(ctx_, "Contador");
  ASSERT_TRUE(nobody);
  EXPECT_TRUE(nobody->empty());
}

TEST_F(UserRepositoryTest, TakenUsernamesAreRefused) {
  Create("ana", "Cajero");
  auto beto = Create("beto", "Cajero");

  // Differs from the stored ana in role and first name, so the username alone is what clashes.
  domain::User twin;
  twin.Username = "ana";
  twin.PasswordHash = kHash;
  twin.Role = "Admin";
  const auto made = repo().CreateUser(ctx_, twin);
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().Message().starts_with("failed to create user: ")) << made.error().Message();
  EXPECT_TRUE(made.error().Is(base::ErrorKind::UniqueViolation));

  // The same rule applies to renaming: beto exists under its own ID but may not take a name in
  // use.
  beto.Username = "ana";
  const auto renamed = repo().UpdateUser(ctx_, beto);
  ASSERT_FALSE(renamed);
  EXPECT_TRUE(renamed.error().Message().starts_with("failed to update user: ")) << renamed.error().Message();
  EXPECT_TRUE(renamed.error().Is(base::ErrorKind::UniqueViolation));
}

TEST_F(UserRepositoryTest, AnUpdateWritesTheRecordAsItIs) {
  const auto created = Create("ana", "Cajero");
  auto read = repo().GetUserByID(ctx_, created.ID);
  ASSERT_TRUE(read);
  read->FirstName = "Ana María";
  read->Role = "Supervisor";
  // The value is the number of rows changed. With -1 standing for an error, 1, 0 and -1 tell apart
  // a hit, a missing row and a failure.
  ASSERT_EQ(repo().UpdateUser(ctx_, *read).value_or(-1), 1);
  auto again = repo().GetUserByID(ctx_, created.ID);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->PasswordHash, kHash);  // read and written back, the password stays
  EXPECT_EQ(again->FirstName, "Ana María");
  EXPECT_EQ(again->Role, "Supervisor");
  EXPECT_EQ(again->CreatedAt, created.CreatedAt);
  // Not strictly greater, because both writes can fall on the same clock reading.
  EXPECT_GE(again->UpdatedAt, created.UpdatedAt);

  // Unlike a read, an update or delete of an unknown ID is no error; it succeeds with zero rows.
  domain::User ghost;
  ghost.ID = 4242;
  ghost.Username = "nadie";
  EXPECT_EQ(repo().UpdateUser(ctx_, ghost).value_or(-1), 0);
  EXPECT_EQ(repo().DeleteUser(ctx_, 4242).value_or(-1), 0);
}

TEST_F(UserRepositoryTest, AUserNamedByATransactionIsNotDeleted) {
  const auto author = Create("ana", "Cajero");
  const auto idle = Create("beto", "Cajero");
  Run("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) "
      "VALUES ('Caja', 'Ahorros', 0, now(), now())");
  // Takes the one account just inserted and any existing category. With no category the SELECT
  // would insert nothing, and the author could then be deleted; with two accounts the subquery
  // would fail.
  Run("INSERT INTO transactions (amount, account_id, category_id, created_at, updated_at, transaction_number, "
      "created_by_id) SELECT 5, (SELECT id FROM accounts), id, now(), now(), 'ING-202501-0001', " +
      std::to_string(author.ID) + " FROM categories LIMIT 1");

  const auto refused = repo().DeleteUser(ctx_, author.ID);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().Message().starts_with("failed to delete user: ")) << refused.error().Message();
  EXPECT_TRUE(refused.error().Is(base::ErrorKind::ForeignKeyViolation));
  EXPECT_TRUE(repo().GetUserByID(ctx_, author.ID));

  // The user no transaction names can be deleted, so the refusal above comes from the reference
  // and not from deleting as such.
  ASSERT_EQ(repo().DeleteUser(ctx_, idle.ID).value_or(-1), 1);
  const auto gone = repo().GetUserByID(ctx_, idle.ID);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().Message(), "user not found");
}

TEST_F(UserRepositoryTest, LockUsersHoldsWritersButNotReadersUntilTheTransactionEnds) {
  Create("ana", "Cajero");
  // Through the root unit there is no surrounding transaction, and the call must fail instead of
  // appearing to lock.
  const auto outside = repo().LockUsers(ctx_);
  ASSERT_FALSE(outside) << "outside a transaction the lock would end with its statement";
  EXPECT_TRUE(outside.error().Message().starts_with("failed to lock users: ")) << outside.error().Message();

  const auto ran = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
    if (auto locked = tx.Users().LockUsers(ctx_); !locked) return locked;
    EXPECT_EQ(Scalar("SELECT count(*) FROM users"), "1") << "a reader does not wait";
    // A writer waits for the lock; the short lock_timeout turns that wait into an error.
    pqxx::work writer(*admin_);
    // Without the timeout the test would hang: the lock is released only when this function
    // returns, and the function would be waiting for the update. SET LOCAL limits the setting to
    // the writer's transaction, which is never committed and so rolls back when writer goes out of
    // scope.
    writer.exec("SET LOCAL lock_timeout = '50ms'");
    EXPECT_THROW(writer.exec("UPDATE users SET first_name = 'x'"), pqxx::sql_error);
    return {};
  });
  ASSERT_TRUE(ran) << ran.error().Message();
  Run("UPDATE users SET first_name = 'x'");  // free again after the commit
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
