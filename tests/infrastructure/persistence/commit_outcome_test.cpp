#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <pqxx/pqxx>
#include <string>

#include "infrastructure/persistence/db/commit_outcome.h"
#include "infrastructure/persistence/db/queries.h"
#include "infrastructure/persistence/db/tx.h"
#include "infrastructure/persistence/transaction_repository.h"
#include "support/commit_cutting_proxy.h"
#include "transaction_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using namespace std::chrono_literals;
using sorlen::testing::CommitCuttingProxy;
using Cut = CommitCuttingProxy::Cut;
using AfterCut = CommitCuttingProxy::AfterCut;
using Clock = base::Context::Clock;

// A commit whose outcome the server can tell returns as soon as it has: the deadline only
// has to hold a sanitizer build on a loaded machine.
constexpr auto kAnswerable = 60s;
// A commit nobody can answer for takes its whole deadline and the time allowed after it.
constexpr auto kUnanswerable = 2s;

// Statements on a transaction that the test begins and ends by hand on one connection, where
// its mark is read too; keeps the witness that the statements name.
class HandTx final : public db::DBTX {
 public:
  explicit HandTx(database::Lease& lease) : lease_(lease) {}
  void WitnessCommitBy(db::CommitWitness witness) override { witness_ = std::move(witness); }
  const std::optional<db::CommitWitness>& Witness() const { return witness_; }

 protected:
  base::Result<pqxx::result> Run(const base::Context& ctx, std::string_view sql, const db::Args& args) override {
    return RunOn(ctx, lease_, sql, args);
  }

 private:
  database::Lease& lease_;
  std::optional<db::CommitWitness> witness_;
};

class CommitOutcomeTest : public sorlen::testing::TransactionTest {
 protected:
  std::shared_ptr<database::Pool> PoolThrough(const CommitCuttingProxy& proxy) {
    auto config = db_.Config();
    config.Database.Port = proxy.Port();
    return sorlen::testing::OpenPool(config, {.min_connections = 0});
  }
  // One account written in a transaction on the pool. Connecting and writing run before the
  // deadline starts: it bounds the COMMIT and what follows alone.
  base::Status Commit(database::Pool& pool, const std::string& name, Clock::duration deadline) {
    auto tx = db::Tx::Begin(ctx_, pool);
    if (!tx) return std::unexpected(tx.error());
    auto written = (*tx)->Exec(ctx_,
                               "INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) "
                               "VALUES ($1, 'Ahorros', 10, now(), now())",
                               {db::Arg(name)});
    if (!written) return std::unexpected(written.error());
    return (*tx)->Commit(ctx_.WithTimeout(deadline));
  }
  std::string Stored(const std::string& name) {
    return Scalar("SELECT count(*) FROM accounts WHERE name = '" + name + "'");
  }
};

TEST_F(CommitOutcomeTest, AConnectionLostAtCommitIsAnsweredByWhatTheServerKept) {
  struct Case {
    const char* name;
    Cut cut;
    AfterCut after_cut;  // whether the server can be asked afterwards
    Clock::duration deadline;
    const char* stored;
    enum { Saved, Failed, Unknown } outcome;
  };
  const Case kCases[] = {
      {"perdido antes", Cut::BeforeCommit, AfterCut::Pass, kAnswerable, "0", Case::Failed},
      {"guardado sin respuesta", Cut::AfterCommit, AfterCut::Pass, kAnswerable, "1", Case::Saved},
      // The deadline cuts the COMMIT; the server is asked after it all the same.
      {"guardado, respuesta retenida hasta el plazo", Cut::AnswerWithheld, AfterCut::Pass, kUnanswerable, "1",
       Case::Saved},
      {"perdido y sin servidor", Cut::BeforeCommit, AfterCut::Refuse, kUnanswerable, "0", Case::Unknown},
      {"guardado y sin servidor", Cut::AfterCommit, AfterCut::Refuse, kUnanswerable, "1", Case::Unknown},
      // Nothing answers, not even a new connection: the save still ends on time.
      {"guardado y servidor congelado", Cut::AnswerWithheld, AfterCut::Freeze, kUnanswerable, "1", Case::Unknown},
  };
  for (const auto& c : kCases) {
    // Closed after the proxy has let go of the connections it kept unanswered.
    std::shared_ptr<database::Pool> pool;
    CommitCuttingProxy proxy(db_.Config().Database.Port, c.cut, c.after_cut);
    pool = PoolThrough(proxy);
    const auto saved = Commit(*pool, c.name, c.deadline);
    EXPECT_TRUE(proxy.HasCut()) << c.name;
    EXPECT_EQ(Stored(c.name), c.stored) << c.name;
    switch (c.outcome) {
      case Case::Saved:
        EXPECT_TRUE(saved) << c.name << ": " << saved.error().Message();
        break;
      case Case::Failed:
        ASSERT_FALSE(saved) << c.name;
        EXPECT_FALSE(base::IsOutcomeUnknown(saved.error())) << c.name << ": " << saved.error().Message();
        EXPECT_TRUE(saved.error().Is(base::ErrorKind::Database)) << c.name << ": " << saved.error().Message();
        break;
      case Case::Unknown:
        ASSERT_FALSE(saved) << c.name;
        EXPECT_TRUE(base::IsOutcomeUnknown(saved.error())) << c.name << ": " << saved.error().Message();
        break;
    }
  }
}

// After a crash the server gives the ids of transactions that never reached its log to new
// ones, so a lost COMMIT asked about in a later run of the server must not take a later
// transaction's commit for its own. A later run is stood in for by a mark of another run.
TEST_F(CommitOutcomeTest, AnIdAskedAboutInALaterRunOfTheServerIsNeverTakenForASave) {
  enum class End { Committed, RolledBack, StillOpen };
  enum class Outcome { Saved, NotSaved, InDoubt };
  struct Case {
    const char* name;
    End end;
    bool same_run;
    Outcome outcome;
  };
  const Case kCases[] = {
      {"guardada, misma ejecución", End::Committed, true, Outcome::Saved},
      {"revertida, misma ejecución", End::RolledBack, true, Outcome::NotSaved},
      // Ours, had it committed before the crash, or a later one given its id: no one can tell.
      {"guardada, ejecución posterior", End::Committed, false, Outcome::InDoubt},
      {"revertida, ejecución posterior", End::RolledBack, false, Outcome::NotSaved},
      // Only a later transaction can be running under an id of before the crash.
      {"abierta, ejecución posterior", End::StillOpen, false, Outcome::NotSaved},
  };
  for (const auto& c : kCases) {
    auto lease = pool_->Acquire(ctx_);
    ASSERT_TRUE(lease) << c.name;
    // One statement a time: the mark is read on the same connection.
    const auto exec = [&](const std::string& sql) { pqxx::nontransaction(lease->Connection()).exec(sql); };
    exec("BEGIN");
    exec("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) VALUES (" +
         lease->Connection().quote(c.name) + ", 'Ahorros', 10, now(), now())");
    auto mark = db::CurrentCommitMark(ctx_, *lease);
    ASSERT_TRUE(mark && *mark) << c.name;
    if (c.end != End::StillOpen) exec(c.end == End::Committed ? "COMMIT" : "ROLLBACK");
    if (!c.same_run) (*mark)->server_run += " (antes de una caída)";

    const auto committed = db::WasCommitted(ctx_.WithTimeout(kAnswerable), *pool_, **mark);
    switch (c.outcome) {
      case Outcome::Saved:
        ASSERT_TRUE(committed) << c.name << ": " << committed.error().Message();
        EXPECT_TRUE(*committed) << c.name;
        break;
      case Outcome::NotSaved:
        ASSERT_TRUE(committed) << c.name << ": " << committed.error().Message();
        EXPECT_FALSE(*committed) << c.name;
        break;
      case Outcome::InDoubt:
        EXPECT_FALSE(committed) << c.name;
        break;
    }
    if (c.end == End::StillOpen) exec("ROLLBACK");
  }
}

// A new sale's row answers for its lost COMMIT where its id no longer can: once the server has
// crashed or restarted, the sale's session is gone, so its row is there or never will be. A
// later run is stood in for by a mark of another run.
TEST_F(CommitOutcomeTest, ANewSaleWhoseCommitAnswerWasLostIsConfirmedByItsRow) {
  enum class End { Committed, RolledBack, RolledBackAndIdGivenAgain };
  struct Case {
    const char* name;
    End end;
    bool same_run;
    bool saved;
  };
  const Case kCases[] = {
      {"guardada, misma ejecución", End::Committed, true, true},
      // Its id alone leaves this in doubt: a later transaction may carry it.
      {"guardada, ejecución posterior", End::Committed, false, true},
      {"revertida, ejecución posterior", End::RolledBack, false, false},
      // A crash can hand out again a sequence value whose use never reached the log.
      {"revertida y su id dado a otra venta, ejecución posterior", End::RolledBackAndIdGivenAgain, false, false},
  };
  const auto account = NewAccount("Caja");
  const auto category = NewCategory("Ventas", "Ingreso");
  for (const auto& c : kCases) {
    auto lease = pool_->Acquire(ctx_);
    ASSERT_TRUE(lease) << c.name;
    const auto exec = [&](const std::string& sql) { pqxx::nontransaction(lease->Connection()).exec(sql); };
    auto on_lease = std::make_shared<HandTx>(*lease);
    TransactionRepositoryImpl sales(pool_, db::New(on_lease));
    auto sale = Draft(account, category, base::Date::Today(), 11.5, c.name);
    exec("BEGIN");
    const auto created = sales.CreateTransaction(ctx_, sale);
    ASSERT_TRUE(created) << c.name << ": " << created.error().Message();
    auto mark = db::CurrentCommitMark(ctx_, *lease);
    ASSERT_TRUE(mark && *mark) << c.name;
    (*mark)->witness = on_lease->Witness();
    exec(c.end == End::Committed ? "COMMIT" : "ROLLBACK");
    if (c.end == End::RolledBackAndIdGivenAgain) {
      Run("INSERT INTO transactions (id, transaction_number, description, amount, transaction_date, account_id, "
          "category_id, created_at, updated_at) VALUES (" + S(sale.ID) + ", 'ING-OTRA', 'otra venta', 5, "
          "current_date, " + S(account) + ", " + S(category) + ", now(), now())");
    }
    if (!c.same_run) (*mark)->server_run += " (antes de una caída)";

    const auto committed = db::WasCommitted(ctx_.WithTimeout(kAnswerable), *pool_, **mark);
    ASSERT_TRUE(committed) << c.name << ": " << committed.error().Message();
    EXPECT_EQ(*committed, c.saved) << c.name;
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
