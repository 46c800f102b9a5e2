/*
 * Runs units of work against a real PostgreSQL database and checks what is left once the
 * transaction has ended. Tests of RunInTransaction pass it a function that writes accounts through
 * the tx it receives; the function's result, an exception or the commit itself decides whether the
 * rows stay. The outcome is then read outside that transaction, as a row count and, where a
 * connection could be left behind, as a count of sessions still inside a transaction. Other tests
 * compare the addresses of repositories to show which unit owns them, and the last two use one
 * root unit from many threads at once.
 */
#include "infrastructure/persistence/unit_of_work.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "infrastructure/persistence/db/pool_dbtx.h"
#include "persistence_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::PersistenceTest;

// Leaves the ID unset: CreateAccount fills it in on the object it is given, which is why callers
// pass a named variable and may read its ID afterwards.
domain::Account NewAccount(const std::string& name) {
  domain::Account account;
  account.Name = name;
  account.Type = "Ahorros";
  account.InitialBalance = 10;
  return account;
}

class UnitOfWorkTest : public PersistenceTest {
 protected:
  std::string AccountCount() { return Scalar("SELECT count(*) FROM accounts"); }
  // Sessions of this database left inside a transaction: a pooled connection must never be.
  std::string SessionsInTransaction() {
    // pg_stat_activity covers the whole server, hence the filter on the current database. The
    // trailing % also matches 'idle in transaction (aborted)', the state a session keeps after a
    // failed statement until it is rolled back.
    return Scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                  "pg_backend_pid() AND state LIKE 'idle in transaction%'");
  }
};

TEST_F(UnitOfWorkTest, CommitsWhatTheFunctionWrote) {
  std::int64_t first_id = 0;
  const auto status = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
    auto first = NewAccount("Caja");
    auto second = NewAccount("Banco");
    // Returning the failed status rolls the unit back, so the second account is never tried on its
    // own.
    if (auto made = tx.Accounts().CreateAccount(ctx_, first); !made) return made;
    first_id = first.ID;
    return tx.Accounts().CreateAccount(ctx_, second);
  });
  ASSERT_TRUE(status) << status.error().Message();
  EXPECT_EQ(AccountCount(), "2");
  // Read through the root unit after the commit, with the ID carried out of the function, so the
  // row has to be visible outside the transaction that wrote it.
  auto read = uow_->Accounts().GetAccountByID(ctx_, first_id);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->Name, "Caja");
  EXPECT_EQ(SessionsInTransaction(), "0");
}

TEST_F(UnitOfWorkTest, RollsBackOnErrorAndReturnsExactlyThatError) {
  // Wrapping puts the new text before the old one and leaves the cause reachable, so message, kind
  // and cause can each be compared after the trip through RunInTransaction.
  const base::Error failure = base::Error::Wrap(base::Error("saldo insuficiente", base::ErrorKind::InvalidInput),
                                                "no se pudo guardar");
  const auto status = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
    auto first = NewAccount("Caja");
    auto second = NewAccount("Banco");
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile in a
    // function that returns a Status. Both inserts succeed, so only the returned error can cause
    // the rollback.
    EXPECT_TRUE(tx.Accounts().CreateAccount(ctx_, first));
    EXPECT_TRUE(tx.Accounts().CreateAccount(ctx_, second));
    return base::Fail(failure);
  });
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().Message(), "no se pudo guardar: saldo insuficiente");
  EXPECT_EQ(status.error().Kind(), failure.Kind());
  EXPECT_EQ(status.error().Cause(), failure.Cause());  // the very same cause, not a copy
  EXPECT_EQ(AccountCount(), "0");
  EXPECT_EQ(SessionsInTransaction(), "0");
}

TEST_F(UnitOfWorkTest, RollsBackOnExceptionAndRethrowsIt) {
  EXPECT_THROW(uow_->RunInTransaction(ctx_,
                                      [&](domain::UnitOfWork& tx) -> base::Status {
                                        auto account = NewAccount("Caja");
                                        EXPECT_TRUE(tx.Accounts().CreateAccount(ctx_, account));
                                        // Thrown after a successful insert, so there is a row to
                                        // undo before the exception reaches the caller.
                                        throw std::logic_error("fallo");
                                      }),
               std::logic_error);
  EXPECT_EQ(AccountCount(), "0");
  EXPECT_EQ(SessionsInTransaction(), "0");
  // The pool still serves transactions afterwards.
  EXPECT_TRUE(uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
    auto account = NewAccount("Banco");
    return tx.Accounts().CreateAccount(ctx_, account);
  }));
  // Just Banco is counted; Caja went away with the exception.
  EXPECT_EQ(AccountCount(), "1");
}

TEST_F(UnitOfWorkTest, AFailedStatementMakesTheCommitAFailure) {
  // The server answers ROLLBACK to a COMMIT after a failed statement: that is no success.
  const auto status = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
    auto first = NewAccount("Caja");
    // Same name as the first account, which the database refuses. From then on PostgreSQL treats
    // the whole transaction as aborted.
    auto twin = NewAccount("Caja");
    EXPECT_TRUE(tx.Accounts().CreateAccount(ctx_, first));
    EXPECT_FALSE(tx.Accounts().CreateAccount(ctx_, twin));
    // Reports success despite the refused insert, so the failure checked below can only come from
    // the commit.
    return {};
  });
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().Message(), "commit unexpectedly resulted in rollback");
  EXPECT_EQ(AccountCount(), "0");
  EXPECT_EQ(SessionsInTransaction(), "0");
}

TEST_F(UnitOfWorkTest, AFailedBeginIsWrappedAndTheFunctionNeverRuns) {
  // The cancel is made on a derived context, so ctx_ itself stays usable.
  const auto canceled = ctx_.WithCancel();
  canceled.Cancel();
  bool ran = false;
  const auto status = uow_->RunInTransaction(canceled, [&](domain::UnitOfWork&) -> base::Status {
    ran = true;
    return {};
  });
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().Message(), "failed to begin transaction: context canceled");
  EXPECT_TRUE(base::IsCanceled(status.error()));
  EXPECT_FALSE(ran);
}

TEST_F(UnitOfWorkTest, AFailedCommitIsReturnedAndNothingIsApplied) {
  const auto ctx = ctx_.WithCancel();
  const auto status = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    auto account = NewAccount("Caja");
    auto made = tx.Accounts().CreateAccount(ctx, account);
    // The insert has already finished and its result is held in made, so the function still
    // returns that result and the cancellation is first met at the commit.
    ctx.Cancel();  // ends before the commit
    return made;
  });
  ASSERT_FALSE(status);
  EXPECT_TRUE(base::IsCanceled(status.error())) << status.error().Message();
  EXPECT_EQ(AccountCount(), "0");
  EXPECT_EQ(SessionsInTransaction(), "0");
}

// The function may return a Result with a value instead of a plain Status. The value reaches the
// caller only if the commit succeeds too; here it is the new row's ID, used to look the name up
// with plain SQL.
TEST_F(UnitOfWorkTest, ReturnsTheFunctionsValueOnceCommitted) {
  auto id = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Result<std::int64_t> {
    auto account = NewAccount("Caja");
    if (auto made = tx.Accounts().CreateAccount(ctx_, account); !made) return base::Fail(made.error());
    return account.ID;
  });
  ASSERT_TRUE(id) << id.error().Message();
  EXPECT_EQ(Scalar("SELECT name FROM accounts WHERE id = " + std::to_string(*id)), "Caja");
}

TEST_F(UnitOfWorkTest, ATransactionUnitHasItsOwnRepositoriesOnItsTransaction) {
  domain::AccountRepository& root = uow_->Accounts();
  // Repeated calls must give the same object, since callers hold on to the references, as root
  // does here.
  EXPECT_EQ(&root, &uow_->Accounts());
  EXPECT_EQ(&uow_->Transactions(), &uow_->Transactions());

  const auto status = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
    domain::AccountRepository& inside = tx.Accounts();
    EXPECT_NE(&inside, &root);  // not taken over from the root's cache
    EXPECT_EQ(&inside, &tx.Accounts());
    EXPECT_NE(&tx.Users(), &uow_->Users());
    auto account = NewAccount("Caja");
    if (auto made = inside.CreateAccount(ctx_, account); !made) return made;
    // Only the transaction sees its own write before the commit.
    auto seen_inside = inside.GetAllAccounts(ctx_);
    // Runs while the transaction is still open, so the root needs a second connection from the
    // pool. On that connection the uncommitted row does not exist yet.
    auto seen_outside = root.GetAllAccounts(ctx_);
    // 99 stands for a failed read. It matches neither expected size, so an error shows up as a
    // mismatch instead of an access to a missing value.
    EXPECT_EQ(seen_inside ? seen_inside->size() : 99u, 1u);
    EXPECT_EQ(seen_outside ? seen_outside->size() : 99u, 0u);
    return {};
  });
  ASSERT_TRUE(status) << status.error().Message();
  EXPECT_EQ(AccountCount(), "1");
}

TEST_F(UnitOfWorkTest, ConcurrentAccessorCallsOnTheRootShareOneRepositoryEach) {
  constexpr int kThreads = 16;
  // Sized before the threads start: each thread writes only its own element, so no lock is needed
  // and the vector never reallocates under them.
  std::vector<std::vector<const void*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        // Each round overwrites the last, so what is compared is the set of addresses from a
        // thread's final round. The first rounds matter for the race to create the repositories.
        seen[t] = {&uow_->Accounts(),  &uow_->Categories(), &uow_->ElectronicReceipts(),
                   &uow_->EmissionPoints(), &uow_->Issuers(), &uow_->RecurringTransactions(),
                   &uow_->Reports(),   &uow_->TaxPayers(),  &uow_->Transactions(),
                   &uow_->Users()};
      }
    });
  }
  // The joins must come before the comparison; they make the threads' writes visible here.
  for (auto& thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
  // Ten accessors must give ten different addresses. A set drops duplicates, so two accessors
  // sharing one object would leave it with nine.
  EXPECT_EQ(std::set<const void*>(seen[0].begin(), seen[0].end()).size(), seen[0].size());
}

TEST_F(UnitOfWorkTest, ConcurrentTransactionsOnTheRootEachCommit) {
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  std::vector<std::string> failures(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const auto status = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
        // Names run from Cuenta 0 to Cuenta 7, which keeps the threads from colliding on the name
        // and failing for a reason unrelated to concurrency.
        auto account = NewAccount("Cuenta " + std::to_string(t));
        if (auto made = tx.Accounts().CreateAccount(ctx_, account); !made) return made;
        // A second statement that depends on the first: it uses the ID just assigned, and the row
        // is visible only inside this transaction, so both statements must run on the same
        // connection.
        if (auto updated = tx.Accounts().UpdateAccount(ctx_, account); !updated) return base::Fail(updated.error());
        return {};
      });
      // Messages are kept per thread and compared after the joins; an empty string means that
      // thread's transaction committed.
      if (!status) failures[t] = status.error().Message();
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
  EXPECT_EQ(AccountCount(), std::to_string(kThreads));
  EXPECT_EQ(SessionsInTransaction(), "0");
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
