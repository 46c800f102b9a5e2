/*
 * Exercises the user service against a real database: login, user management by role, the
 * first-run administrator and password recovery proven with the database password. The fixture
 * injects a clock and a password checker into the service, so a test can step past the lock-out
 * and see which hashes were compared. Tests put rows in place through the repository or raw SQL,
 * call the service, then read tables and log back, so a refusal is checked by what was stored as
 * well as by its text. Two tests add threads to show that competing first runs are serialized.
 */
#include "application/service/user_service_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <latch>
#include <mutex>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

#include "db_service_fixture.h"
#include "infrastructure/security/password_hash.h"

namespace sorlen::application::service {
namespace {

namespace security = infrastructure::security;

// The fixture's service gets this as its database password, and recovery calls must repeat it
// exactly as their proof: "db-secre" and "DB-SECRET" are both refused below.
constexpr char kDatabasePassword[] = "db-secret";

// Maps success to "", so a table of cases can hold the expected text alone and one EXPECT_EQ
// covers both outcomes, printing the real message when it differs.
template <typename T>
std::string ErrorText(const base::Result<T>& result) {
  return result ? "" : result.error().Message();
}

// Builds a user in memory only; no row is written. With an empty name and ID 0 it stands for the
// caller of a first run, when nobody can have logged in yet.
domain::User Acting(const std::string& username, const std::string& role, std::int64_t id) {
  domain::User user;
  user.ID = id;
  user.Username = username;
  user.Role = role;
  return user;
}

// The service over a fresh database, with the lock-out's clock in the test's hands and a
// password checker that records every hash it is asked about.
class UserServiceTest : public testing::ServiceTest {
 protected:
  // The clock lambda reads now_ at the time it is called, so advancing now_ affects a service that
  // already exists. Both lambdas capture the fixture's pointer, so a service built here must not
  // outlive the test object.
  std::unique_ptr<UserServiceImpl> NewService(std::string database_password) {
    return NewUserService(
        root_, loggers_.info, loggers_.error, std::move(database_password), [this] { return now_; },
        [this](std::string_view hash, std::string_view password) {
          // Held until the lambda returns, so the vector is guarded if logins come from several
          // threads, and their bcrypt checks then run one after another.
          std::lock_guard lock(checked_mutex_);
          // The hash arrives as a view, so it is copied into an owned string that stays valid
          // after the call.
          checked_hashes_.emplace_back(hash);
          // The real check still decides the result; recording does not change how a login ends.
          return security::CheckPassword(hash, password);
        });
  }

  // A stored user, made behind the service's back.
  domain::User Seed(const std::string& username, const std::string& password, const std::string& role) {
    domain::User user = Acting(username, role, 0);
    user.PasswordHash = security::HashPassword(password).value();
    // The repository takes the user by reference and fills in its ID, replacing the 0 set above.
    // Tests rely on that when they pass ana.ID or admin.ID to the service.
    const auto created = uow_->Users().CreateUser(ctx_, user);
    // EXPECT rather than ASSERT, because ASSERT macros return void and this function returns a
    // user.
    EXPECT_TRUE(created) << ErrorText(created);
    return user;
  }

  // The name is placed in the SQL text as it is, so it must not contain a single quote.
  std::string HashOf(const std::string& username) {
    return Scalar("SELECT password_hash FROM users WHERE username = '" + username + "'");
  }
  std::string UserCount() { return Scalar("SELECT count(*) FROM users"); }
  // Drops the reason for a failure; use it where only yes or no matters.
  bool LogsIn(const std::string& username, const std::string& password) {
    return service_->Login(ctx_, username, password).has_value();
  }
  std::vector<std::string> CheckedHashes() {
    std::lock_guard lock(checked_mutex_);
    return checked_hashes_;
  }

  // Moves only when a test changes it, so a lock-out can't expire because a run is slow.
  std::chrono::steady_clock::time_point now_{};
  std::mutex checked_mutex_;
  std::vector<std::string> checked_hashes_;
  // Declared last because its lambdas use the members above: they are constructed before the
  // service and destroyed after it.
  std::unique_ptr<UserServiceImpl> service_ = NewService(kDatabasePassword);
};

// The caller gets the same text for a wrong password, an unknown name and an unusable stored hash.
// Only the log tells them apart.
TEST_F(UserServiceTest, LoginGivesOneAnswerForEveryFailure) {
  Seed("ana", "clave-ana-12", "Cajero");
  Seed("admin", "clave-admin-1", "Admin");
  Seed("roto", "cualquiera-1", "Cajero");
  // Seed stores a valid hash, so it is overwritten here. Login must treat a hash that bcrypt can't
  // parse as a mismatch, not as a separate error.
  Run("UPDATE users SET password_hash = 'not-a-bcrypt-hash' WHERE username = 'roto'");

  struct Case {
    const char* username;
    const char* password;
    std::string_view want;  // "" = logged in
    const char* log;
  };
  // Names match exactly: "Admin" and "ana " are not found although "admin" and "ana" exist, and no
  // trimming or case folding helps them.
  const Case kCases[] = {
      {"ana", "clave-ana-12", "", "User logged in: ana"},
      {"ana", "otra-clave", kInvalidCredentials, "Login failed for user ana: invalid password"},
      {"ana", "", kInvalidCredentials, "Login failed for user ana: invalid password"},
      {"nadie", "clave-ana-12", kInvalidCredentials, "Login failed for user nadie: user not found"},
      {"Admin", "clave-admin-1", kInvalidCredentials, "Login failed for user Admin: user not found"},
      {"ana ", "clave-ana-12", kInvalidCredentials, "Login failed for user ana : user not found"},
      {"", "", kInvalidCredentials, "Login failed for user : user not found"},
      {"roto", "cualquiera-1", kInvalidCredentials, "Login failed for user roto: invalid password"},
  };
  for (const auto& c : kCases) {
    const auto user = service_->Login(ctx_, c.username, c.password);
    EXPECT_EQ(ErrorText(user), c.want) << '"' << c.username << "\" / \"" << c.password << '"';
    if (user) {
      EXPECT_EQ(user->Username, c.username);
      // The one case that logs in is ana, which is why the role can be fixed here.
      EXPECT_EQ(user->Role, "Cajero");
      EXPECT_EQ(user->PasswordHash, HashOf(c.username));
    }
    EXPECT_NE(LogText().find(c.log), std::string::npos) << c.log;
  }
}

// If an unknown name were refused without a bcrypt computation, the quicker answer would reveal
// which names exist. The service therefore compares against a dummy hash when it has no stored
// one.
TEST_F(UserServiceTest, UnknownNameCostsABcryptCheckLikeAWrongPassword) {
  Seed("ana", "clave-ana-12", "Cajero");
  struct Case {
    const char* username;
    base::Context ctx;
    std::string want_hash;
  };
  // A canceled context makes the user read fail even though ana exists. That path must also
  // compare against the dummy hash and give the same answer as a wrong password.
  const Case kCases[] = {
      {"nadie", ctx_, std::string(security::DummyPasswordHash())},
      {"ana", Canceled(), std::string(security::DummyPasswordHash())},  // the read fails
      {"ana", ctx_, HashOf("ana")},
  };
  for (const auto& c : kCases) {
    // Cleared for each case so that the comparison below demands exactly one check; a second or a
    // skipped one fails.
    checked_hashes_.clear();
    EXPECT_EQ(ErrorText(service_->Login(c.ctx, c.username, "no-es-la-clave")), kInvalidCredentials) << c.username;
    EXPECT_EQ(CheckedHashes(), std::vector<std::string>{c.want_hash}) << c.username;
  }
  // In a bcrypt hash "$2a$" is the scheme and "10" the cost, meaning 2^10 = 1024 rounds. Stored
  // hashes have the same prefix, so both kinds of check take similar work.
  EXPECT_EQ(security::DummyPasswordHash().substr(0, 7), "$2a$10$") << "a real cost-10 computation";
}

TEST_F(UserServiceTest, OnlyAnAdminManagesUsersAndARefusalChangesNothing) {
  const auto ana = Seed("ana", "clave-ana-12", "Cajero");
  const auto hash = HashOf("ana");
  // The role comparison is exact: lower-case "admin" and an empty role are refused just like
  // "Cajero".
  for (const char* role : {"Supervisor", "Cajero", "admin", ""}) {
    // The acting user carries ana's own ID, so the calls also show that being the owner of an
    // account gives no right to change or delete it.
    const auto acting = Acting("actor", role, ana.ID);
    EXPECT_EQ(ErrorText(service_->CreateUser(ctx_, "luis", "clave-luis-1", "Luis", "Paz", "Cajero", acting)),
              kUnauthorized)
        << role;
    EXPECT_EQ(ErrorText(service_->UpdateUser(ctx_, ana.ID, "ana2", "otra-clave-1", "", "", "Admin", acting)),
              kUnauthorized)
        << role;
    EXPECT_EQ(ErrorText(service_->DeleteUser(ctx_, ana.ID, acting)), kUnauthorized) << role << " deleting itself";
    EXPECT_EQ(ErrorText(service_->GetAllUsers(ctx_, acting)), kUnauthorized) << role;
  }
  // One row, still named ana with her role and hash, rules out a partial effect: luis was not
  // added and none of the updates or deletions reached the table.
  EXPECT_EQ(UserCount(), "1");
  EXPECT_EQ(Scalar("SELECT username || ' ' || role FROM users"), "ana Cajero");
  EXPECT_EQ(HashOf("ana"), hash);
}

TEST_F(UserServiceTest, AnAdminCreatesUpdatesListsAndDeletesUsers) {
  const auto admin = Seed("jefa", "clave-jefa-1", "Admin");

  ASSERT_EQ(ErrorText(service_->CreateUser(ctx_, "luis", "clave-luis-1", "Luis", "", "Cajero", admin)), "");
  // In SQL, joining text with NULL yields NULL, so "Luis||Cajero" also proves that the empty last
  // name is stored as an empty string.
  EXPECT_EQ(Scalar("SELECT first_name || '|' || last_name || '|' || role FROM users WHERE username = 'luis'"),
            "Luis||Cajero");
  EXPECT_EQ(HashOf("luis").substr(0, 7), "$2a$10$");
  // A bcrypt hash has 60 characters: 7 of prefix, 22 of salt and 31 of digest.
  EXPECT_EQ(HashOf("luis").size(), 60u);
  EXPECT_TRUE(LogsIn("luis", "clave-luis-1"));
  // Read before the rename below, since the row can't be found as "luis" afterwards.
  const auto id = std::stoll(Scalar("SELECT id FROM users WHERE username = 'luis'"));

  // An empty password keeps the stored one.
  ASSERT_EQ(ErrorText(service_->UpdateUser(ctx_, id, "luisa", "", "Luisa", "Paz", "Supervisor", admin)), "");
  EXPECT_EQ(Scalar("SELECT first_name || '|' || last_name || '|' || role FROM users WHERE id = " +
                   std::to_string(id)),
            "Luisa|Paz|Supervisor");
  // The new name works with the old password, so the update changed the name and left the hash
  // alone.
  EXPECT_TRUE(LogsIn("luisa", "clave-luis-1"));

  ASSERT_EQ(ErrorText(service_->UpdateUser(ctx_, id, "luisa", "clave-nueva-1", "Luisa", "Paz", "Supervisor", admin)),
            "");
  EXPECT_FALSE(LogsIn("luisa", "clave-luis-1"));
  EXPECT_TRUE(LogsIn("luisa", "clave-nueva-1"));

  const auto all = service_->GetAllUsers(ctx_, admin);
  ASSERT_TRUE(all) << ErrorText(all);
  ASSERT_EQ(all->size(), 2u);
  // The seeded jefa comes before luisa both by ID and by name, so this order does not depend on
  // which of the two the list is sorted by.
  EXPECT_EQ((*all)[0].Username, "jefa");
  EXPECT_EQ((*all)[1].Username, "luisa");

  ASSERT_EQ(ErrorText(service_->DeleteUser(ctx_, id, admin)), "");
  EXPECT_EQ(UserCount(), "1");

  // DeleteUser receives only an ID, so the name in the "User deleted" line shows that the service
  // read the row before removing it.
  const auto log = LogText();
  for (const char* line : {"User created: luis (Role: Cajero) by jefa", "User updated: luisa by jefa",
                           "User deleted: luisa by jefa"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  for (const char* secret : {"clave-luis-1", "clave-nueva-1"}) EXPECT_EQ(log.find(secret), std::string::npos);
}

// Protection follows the stored name "admin", not the role or the ID: it leaves a row that is
// renamed away and covers a row that takes the name.
TEST_F(UserServiceTest, TheUserNamedAdminIsChangedOnlyByItselfAndNeverDeleted) {
  const auto admin = Seed("admin", "clave-admin-1", "Admin");
  const auto jefa = Seed("jefa", "clave-jefa-1", "Admin");
  const auto ana = Seed("ana", "clave-ana-12", "Cajero");

  struct Case {
    const char* what;
    std::function<base::Status()> call;
    std::string_view want;
  };
  // The cases build on each other and must stay in this order. Ana's row goes from ana to ana2 to
  // admin, which works only because the original admin has become root and freed the name. When
  // admin deletes itself, the self-deletion answer comes before the default-admin one.
  const Case kCases[] = {
      {"another admin changes admin",
       [&] { return service_->UpdateUser(ctx_, admin.ID, "admin", "", "X", "", "Admin", jefa); },
       kCannotUpdateDefaultAdmin},
      {"another admin deletes admin", [&] { return service_->DeleteUser(ctx_, admin.ID, jefa); },
       kCannotDeleteDefaultAdmin},
      {"admin deletes itself", [&] { return service_->DeleteUser(ctx_, admin.ID, admin); }, kCannotDeleteSelf},
      {"an admin deletes itself", [&] { return service_->DeleteUser(ctx_, jefa.ID, jefa); }, kCannotDeleteSelf},
      {"ana becomes admin", [&] { return service_->UpdateUser(ctx_, ana.ID, "ana2", "", "", "", "Cajero", jefa); },
       ""},
      {"admin renames itself and changes its role",
       [&] { return service_->UpdateUser(ctx_, admin.ID, "root", "", "Raiz", "", "Supervisor", admin); }, ""},
      {"the renamed user is an ordinary one",
       [&] { return service_->UpdateUser(ctx_, admin.ID, "root", "", "Raiz", "", "Admin", jefa); }, ""},
      {"a user renamed to admin", [&] { return service_->UpdateUser(ctx_, ana.ID, "admin", "", "", "", "Cajero", jefa); },
       ""},
      {"becomes protected from changes",
       [&] { return service_->UpdateUser(ctx_, ana.ID, "ana", "", "", "", "Cajero", jefa); },
       kCannotUpdateDefaultAdmin},
      {"and from deletion", [&] { return service_->DeleteUser(ctx_, ana.ID, jefa); }, kCannotDeleteDefaultAdmin},
  };
  for (const auto& c : kCases) EXPECT_EQ(ErrorText(c.call()), c.want) << c.what;
  // The first row ends as root:Admin because jefa's later update reverses the Supervisor role it
  // gave itself. The third is ana's row, which took the name admin but stayed a Cajero.
  EXPECT_EQ(Scalar("SELECT string_agg(username || ':' || role, ',' ORDER BY id) FROM users"),
            "root:Admin,jefa:Admin,admin:Cajero");
}

TEST_F(UserServiceTest, PasswordsOver72BytesAreRefusedBeforeAnythingIsStored) {
  const auto admin = Seed("jefa", "clave-jefa-1", "Admin");
  const auto ana = Seed("ana", "clave-ana-12", "Cajero");
  const auto hash = HashOf("ana");
  // bcrypt takes at most 72 bytes of input, so 72 is the longest password that counts in full and
  // 73 the first that must be refused.
  const std::string longest(72, 'x');
  const std::string too_long(73, 'x');

  struct Case {
    const char* what;
    std::function<base::Status()> call;
    bool ok;
  };
  // "create 72" reuses the name luis. It can succeed only if the refused "create 73" left no such
  // row, as usernames are unique.
  const Case kCases[] = {
      {"create 73", [&] { return service_->CreateUser(ctx_, "luis", too_long, "", "", "Cajero", admin); }, false},
      {"update 73", [&] { return service_->UpdateUser(ctx_, ana.ID, "ana", too_long, "", "", "Cajero", admin); }, false},
      {"reset 73", [&] { return service_->ResetPassword(ctx_, "ana", too_long, kDatabasePassword); }, false},
      {"create 72", [&] { return service_->CreateUser(ctx_, "luis", longest, "", "", "Cajero", admin); }, true},
  };
  for (const auto& c : kCases) {
    const auto result = c.call();
    if (c.ok) {
      EXPECT_TRUE(result) << c.what << ": " << ErrorText(result);
      continue;
    }
    ASSERT_FALSE(result) << c.what;
    EXPECT_TRUE(result.error().Message().starts_with("failed to hash password: ")) << result.error().Message();
    // The hashing error stays attached as the cause beneath the added prefix.
    EXPECT_NE(result.error().Cause(), nullptr) << c.what;
  }
  EXPECT_EQ(HashOf("ana"), hash);
  EXPECT_TRUE(LogsIn("luis", longest));
}

TEST_F(UserServiceTest, StorageFailuresComeBackWithTheRepositoryText) {
  const auto admin = Seed("jefa", "clave-jefa-1", "Admin");
  const auto ana = Seed("ana", "clave-ana-12", "Cajero");
  Run(InsertTransactionSql(InsertAccount("Caja"), InsertCategory("Ventas")));
  // No WHERE clause is needed: there is just one transaction, and making ana its author is what
  // causes the deletion below to fail.
  Run("UPDATE transactions SET created_by_id = " + std::to_string(ana.ID));

  struct Case {
    const char* what;
    std::function<base::Status()> call;
    std::string want_prefix;
    // An empty text is found in any log, so the missing-ID cases make no demand on what is logged.
    const char* log;
  };
  const Case kCases[] = {
      {"taken name on create", [&] { return service_->CreateUser(ctx_, "ana", "clave-ana-12", "", "", "Cajero", admin); },
       "failed to create user: ", "Failed to create user ana: failed to create user: "},
      {"taken name on update",
       [&] { return service_->UpdateUser(ctx_, ana.ID, "jefa", "", "", "", "Cajero", admin); },
       "failed to update user: ", "Failed to update user jefa: failed to update user: "},
      {"author of a transaction", [&] { return service_->DeleteUser(ctx_, ana.ID, admin); },
       "failed to delete user: ", "Failed to delete user "},
      {"missing id on update", [&] { return service_->UpdateUser(ctx_, 99999, "x", "", "", "", "Cajero", admin); },
       "user not found", ""},
      {"missing id on delete", [&] { return service_->DeleteUser(ctx_, 99999, admin); }, "user not found", ""},
  };
  for (const auto& c : kCases) {
    const auto result = c.call();
    ASSERT_FALSE(result) << c.what;
    EXPECT_TRUE(result.error().Message().starts_with(c.want_prefix)) << c.what << ": " << result.error().Message();
    EXPECT_NE(LogText().find(c.log), std::string::npos) << c.what;
  }
  EXPECT_EQ(Scalar("SELECT string_agg(username, ',' ORDER BY id) FROM users"), "jefa,ana");
}

TEST_F(UserServiceTest, FirstRunCreatesOnlyTheFirstAdministrator) {
  // An empty name, ID 0 and the role Admin are accepted as a caller only while the database has no
  // users, and only to create an administrator.
  const auto first_run = Acting("", "Admin", 0);
  EXPECT_EQ(ErrorText(service_->CreateUser(ctx_, "caja", "clave-caja-1", "", "", "Cajero", first_run)),
            kFirstUserMustBeAdmin);
  EXPECT_EQ(UserCount(), "0");

  ASSERT_EQ(ErrorText(service_->CreateUser(ctx_, "jefa", "clave-jefa-1", "", "", "Admin", first_run)), "");
  EXPECT_TRUE(LogsIn("jefa", "clave-jefa-1"));
  // The same caller that was just accepted is refused now, because jefa exists.
  EXPECT_EQ(ErrorText(service_->CreateUser(ctx_, "otra", "clave-otra-1", "", "", "Admin", first_run)),
            kFirstAdminNeedsEmptyDatabase);
  EXPECT_EQ(Scalar("SELECT string_agg(username || ':' || role, ',') FROM users"), "jefa:Admin");
}

TEST_F(UserServiceTest, ConcurrentFirstRunsGiveExactlyOneAdministrator) {
  constexpr int kRuns = 4;
  // Sized before the threads start: each writes only its own element and nothing reallocates, so
  // no lock is needed.
  std::vector<std::string> results(kRuns);
  std::latch start(kRuns);
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i) {
    runs.emplace_back([&, i] {
      // No thread passes until all four have arrived, which makes their calls overlap as much as
      // possible.
      start.arrive_and_wait();
      // The names differ, admin0 to admin3, so the unique username can't be what stops the losers.
      // Only the empty-database rule can.
      results[i] = ErrorText(service_->CreateUser(ctx_, "admin" + std::to_string(i), "clave-admin-1", "", "", "Admin",
                                                  Acting("", "Admin", 0)));
    });
  }
  for (auto& run : runs) run.join();

  int created = 0;
  for (const auto& result : results) {
    if (result.empty()) {
      ++created;
    } else {
      EXPECT_EQ(result, kFirstAdminNeedsEmptyDatabase);
    }
  }
  EXPECT_EQ(created, 1);
  EXPECT_EQ(UserCount(), "1");
}

// Deterministic form of the race: a user insert not yet committed must make the first run
// wait, and the first run must then see it.
TEST_F(UserServiceTest, FirstRunWaitsForAPendingUserAndThenRefuses) {
  auto other = db_.Connect();
  // This transaction stays open, so its insert is invisible to other connections while its locks
  // are held.
  pqxx::work insert(*other);
  insert.exec(
      "INSERT INTO users (username, password_hash, first_name, last_name, role, created_at, updated_at) "
      "VALUES ('jefa', 'x', '', '', 'Admin', now(), now())");

  std::string result;
  // Runs on its own thread because the call blocks until the insert commits; on this thread the
  // commit would never be reached.
  std::thread first_run([&] {
    result = ErrorText(service_->CreateUser(ctx_, "otra", "clave-otra-1", "", "", "Admin", Acting("", "Admin", 0)));
  });
  // Kept in a variable and checked after the join. An ASSERT here could leave the test with
  // first_run still joinable, and destroying such a thread terminates the program.
  const bool waited = WaitForLockWaiters();
  insert.commit();
  first_run.join();
  EXPECT_TRUE(waited) << "the first run did not wait for the pending insert";
  EXPECT_EQ(result, kFirstAdminNeedsEmptyDatabase);
  EXPECT_EQ(UserCount(), "1");
}

TEST_F(UserServiceTest, HasUsersAndTheAdministratorList) {
  auto has = service_->HasUsers(ctx_);
  ASSERT_TRUE(has) << ErrorText(has);
  EXPECT_FALSE(*has);
  auto admins = service_->GetAdminUsers(ctx_, kDatabasePassword);
  ASSERT_TRUE(admins) << ErrorText(admins);
  EXPECT_TRUE(admins->empty());

  Seed("jefa", "clave-jefa-1", "Admin");
  Seed("ana", "clave-ana-12", "Cajero");
  Seed("sara", "clave-sara-1", "Supervisor");
  Seed("admin", "clave-admin-1", "Admin");
  has = service_->HasUsers(ctx_);
  ASSERT_TRUE(has);
  EXPECT_TRUE(*has);
  admins = service_->GetAdminUsers(ctx_, kDatabasePassword);
  ASSERT_TRUE(admins) << ErrorText(admins);
  std::vector<std::string> names;
  for (const auto& user : *admins) names.push_back(user.Username);
  // Sorted here so that the test does not depend on the order in which the service lists them.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"admin", "jefa"}));

  // A failed read must be an error, not a false, since false would be taken for an empty database.
  EXPECT_FALSE(service_->HasUsers(Canceled()));
}

TEST_F(UserServiceTest, ResetPasswordWorksForAnyRoleOnceProven) {
  Seed("ana", "clave-ana-12", "Cajero");
  ASSERT_EQ(ErrorText(service_->ResetPassword(ctx_, "ana", "clave-nueva-1", kDatabasePassword)), "");
  EXPECT_FALSE(LogsIn("ana", "clave-ana-12"));
  EXPECT_TRUE(LogsIn("ana", "clave-nueva-1"));
  // Whether a name exists is revealed only here, after the proof was accepted.
  EXPECT_EQ(ErrorText(service_->ResetPassword(ctx_, "nadie", "clave-nueva-1", kDatabasePassword)), "user not found");

  const auto log = LogText();
  EXPECT_NE(log.find("Password reset for user: ana"), std::string::npos);
  EXPECT_NE(log.find("Password recovery proof accepted (reset password for user ana)"), std::string::npos);
}

TEST_F(UserServiceTest, RecoveryRefusesAWrongProofAndNeverLogsOne) {
  Seed("jefa", "clave-jefa-1", "Admin");
  const auto hash = HashOf("jefa");
  // An empty proof, one a character short and one in the wrong case. Each pass fails twice, so
  // three passes would add up to six failures, past the limit of five, if the count were not
  // cleared.
  for (const char* proof : {"", "db-secre", "DB-SECRET"}) {
    EXPECT_EQ(ErrorText(service_->GetAdminUsers(ctx_, proof)), kResetProofInvalid) << '"' << proof << '"';
    // Refused before the name is looked at: an unknown name tells nothing either.
    EXPECT_EQ(ErrorText(service_->ResetPassword(ctx_, "nadie", "clave-nueva-1", proof)), kResetProofInvalid)
        << '"' << proof << '"';
    // An accepted proof clears the count, which keeps this loop below the lock-out.
    EXPECT_TRUE(service_->GetAdminUsers(ctx_, kDatabasePassword));
  }
  EXPECT_EQ(HashOf("jefa"), hash);

  const auto log = LogText();
  const std::string refused(kResetProofInvalid);
  EXPECT_NE(log.find("Password recovery proof refused (list administrators): " + refused), std::string::npos);
  EXPECT_NE(log.find("Password recovery proof refused (reset password for user nadie): " + refused),
            std::string::npos);
  // The empty proof is left out of this list because an empty text is found in any log.
  for (const char* secret : {"db-secre", "DB-SECRET", "clave-nueva-1"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

TEST_F(UserServiceTest, RecoveryIsOffWithoutADatabasePassword) {
  Seed("jefa", "clave-jefa-1", "Admin");
  // With no database password configured, an empty proof would equal it, so recovery must be off
  // as a whole and not merely compare the two.
  const auto service = NewService("");
  for (const char* proof : {"", kDatabasePassword}) {
    EXPECT_EQ(ErrorText(service->GetAdminUsers(ctx_, proof)), kResetDisabled) << '"' << proof << '"';
    EXPECT_EQ(ErrorText(service->ResetPassword(ctx_, "jefa", "clave-nueva-1", proof)), kResetDisabled)
        << '"' << proof << '"';
  }
  // This logs in through service_, the other instance, which works on the same database and so
  // sees any change made through the local one.
  EXPECT_TRUE(LogsIn("jefa", "clave-jefa-1"));
}

TEST_F(UserServiceTest, FiveFailedProofsLockTheRecoveryForFiveMinutes) {
  Seed("jefa", "clave-jefa-1", "Admin");
  // Both operations share one failure count: two here and three on the next line make five.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(service_->GetAdminUsers(ctx_, "wrong"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(service_->ResetPassword(ctx_, "jefa", "clave-nueva-1", "wrong"));

  // While locked out, even the right proof is refused, for both operations. Ordinary logins keep
  // working.
  EXPECT_EQ(ErrorText(service_->GetAdminUsers(ctx_, kDatabasePassword)), kResetLockedOut);
  EXPECT_EQ(ErrorText(service_->ResetPassword(ctx_, "jefa", "clave-nueva-1", kDatabasePassword)), kResetLockedOut);
  EXPECT_TRUE(LogsIn("jefa", "clave-jefa-1"));

  // Advances by exactly the lock-out time, so the lock must already be over at that instant, not
  // just after it.
  now_ += ResetProofGuard::kLockout;
  ASSERT_EQ(ErrorText(service_->ResetPassword(ctx_, "jefa", "clave-nueva-1", kDatabasePassword)), "");
  EXPECT_TRUE(LogsIn("jefa", "clave-nueva-1"));
  EXPECT_NE(LogText().find("Password recovery proof refused (list administrators): " + std::string(kResetLockedOut)),
            std::string::npos);
}

}  // namespace
}  // namespace sorlen::application::service
