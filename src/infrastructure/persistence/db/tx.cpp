#include "infrastructure/persistence/db/tx.h"

#include <chrono>
#include <pqxx/nontransaction>

#include "infrastructure/database/statement.h"
#include "infrastructure/persistence/db/commit_outcome.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// The rollback runs after the caller's context may have ended; it still must not hang.
constexpr std::chrono::seconds kRollbackTimeout{5};

base::Status Command(const base::Context& ctx, database::Lease& lease, const char* sql) {
  return database::RunStatement(ctx, lease, [&] { pqxx::nontransaction(lease.Connection()).exec(sql); });
}

base::Error Closed() { return base::Error("tx is closed"); }

// The answer to a COMMIT that failed: an open connection carried the server's refusal; a lost
// one leaves the outcome to be asked for. The deadline that may have cut the COMMIT does not
// end the asking: it goes on until kOutcomeBudget after it (a cancel still ends it at once).
base::Status SettleLostCommit(const base::Context& ctx, database::Pool& pool, const CommitMark& mark,
                              const base::Error& failure) {
  const base::Context canceled_with_call = base::Context::Background().WithCancel();
  const base::CancelRegistration link = ctx.OnCancel([canceled_with_call] { canceled_with_call.Cancel(); });
  const auto deadline = ctx.Deadline();
  const base::Context asking = deadline ? canceled_with_call.WithDeadline(*deadline + kOutcomeBudget) : canceled_with_call;
  auto committed = WasCommitted(asking, pool, mark);
  if (!committed) {
    return base::Fail(base::Error::WrapAs(
        failure, "commit outcome unknown: " + failure.Message() + "; asking the server: " + committed.error().Message(),
        base::ErrorKind::OutcomeUnknown));
  }
  if (*committed) return {};
  return base::Fail(failure);
}

}  // namespace

base::Result<std::shared_ptr<Tx>> Tx::Begin(const base::Context& ctx, database::Pool& pool) {
  auto lease = pool.Acquire(ctx);
  if (!lease) return std::unexpected(lease.error());
  if (auto begun = Command(ctx, *lease, "BEGIN"); !begun) {
    // A BEGIN stopped half-way leaves the session in doubt.
    lease->Discard();
    return std::unexpected(begun.error());
  }
  return std::shared_ptr<Tx>(new Tx(std::move(*lease), pool.shared_from_this()));
}

Tx::~Tx() { Rollback(); }

base::Result<pqxx::result> Tx::Run(const base::Context& ctx, std::string_view sql, const Args& args) {
  if (!lease_) return std::unexpected(Closed());
  // A statement that never reaches the server leaves the transaction as it was.
  if (auto live = ctx.Check(); !live) return std::unexpected(live.error());
  auto result = RunOn(ctx, lease_, sql, args);
  if (!result) failed_ = true;
  return result;
}

base::Status Tx::Commit(const base::Context& ctx) {
  if (!lease_) return std::unexpected(Closed());
  if (failed_) {
    Rollback();
    return base::Fail("commit unexpectedly resulted in rollback");
  }
  auto mark = CurrentCommitMark(ctx, lease_);
  if (!mark) {
    Rollback();
    return std::unexpected(mark.error());
  }
  if (auto committed = Command(ctx, lease_, "COMMIT"); !committed) {
    const bool lost = !lease_.Connection().is_open();
    // The COMMIT may not have run at all (the context had ended): end the transaction here.
    Rollback();
    if (lost && *mark) {
      (*mark)->witness = std::move(witness_);
      return SettleLostCommit(ctx, *pool_, **mark, committed.error());
    }
    return committed;
  }
  lease_.Release();
  return {};
}

void Tx::Rollback() {
  if (!lease_) return;
  const auto ctx = base::Context::Background().WithTimeout(kRollbackTimeout);
  if (!Command(ctx, lease_, "ROLLBACK")) lease_.Discard();
  lease_.Release();
}

}  // namespace sorlen::infrastructure::persistence::db
