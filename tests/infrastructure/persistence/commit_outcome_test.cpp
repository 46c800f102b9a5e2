#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <pqxx/pqxx>
#include <string>

#include "infrastructure/persistence/db/commit_outcome.h"
#include "infrastructure/persistence/db/tx.h"
#include "persistence_fixture.h"
#include "support/commit_cutting_proxy.h"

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
// How late a call bounded by a deadline may end on a busy machine.
constexpr auto kSlack = 1500ms;

class CommitOutcomeTest : public sorlen::testing::PersistenceTest {
 protected:
  std::shared_ptr<database::Pool> PoolThrough(const CommitCuttingProxy& proxy) {
    auto config = db_.Config();
    config.Database.Port = proxy.Port();
    return sorlen::testing::OpenPool(config, {.min_connections = 0});
  }
  struct Committed {
    base::Status status;
    Clock::duration took{};  // the COMMIT and the asking after it
  };
  // One account written in a transaction on the pool. Connecting and writing run before the
  // deadline starts: it bounds the COMMIT and what follows alone.
  Committed Commit(database::Pool& pool, const std::string& name, Clock::duration deadline) {
    auto tx = db::Tx::Begin(ctx_, pool);
    if (!tx) return {std::unexpected(tx.error())};
    auto written = (*tx)->Exec(ctx_,
                               "INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) "
                               "VALUES ($1, 'Ahorros', 10, now(), now())",
                               {db::Arg(name)});
    if (!written) return {std::unexpected(written.error())};
    const auto start = Clock::now();
    auto status = (*tx)->Commit(ctx_.WithTimeout(deadline));
    return {std::move(status), Clock::now() - start};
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
    const auto [saved, took] = Commit(*pool, c.name, c.deadline);
    EXPECT_TRUE(proxy.HasCut()) << c.name;
    EXPECT_LE(took, c.deadline + db::kOutcomeBudget + kSlack) << c.name;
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

}  // namespace
}  // namespace sorlen::infrastructure::persistence
