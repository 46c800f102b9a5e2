#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/lease.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/dbtx.h"

namespace sorlen::infrastructure::persistence::db {

// How long past a call's deadline a lost COMMIT's outcome may still be asked for: a server that
// restarts, or a network that comes back, within it still turns the save into a clear answer.
inline constexpr std::chrono::seconds kOutcomeBudget{3};

// One open database transaction on a pooled connection that stays with it until it ends.
// It serves one task, one statement at a time. Once committed or rolled back, the
// connection goes back to the pool and later statements fail with "tx is closed".
class Tx final : public DBTX {
 public:
  // BEGIN with the server's default isolation and access mode.
  static base::Result<std::shared_ptr<Tx>> Begin(const base::Context& ctx, database::Pool& pool);
  // Rolls back a transaction that is still open.
  ~Tx() override;
  Tx(const Tx&) = delete;
  Tx& operator=(const Tx&) = delete;

  // COMMIT under ctx. After a failed statement the server would answer ROLLBACK to it, so a
  // transaction that saw one is rolled back and reported as a failure instead. When the
  // connection is lost during the COMMIT, the server is asked on a new connection whether the
  // transaction committed (by its witness too, when it named one), until a few seconds past
  // ctx's deadline (a deadline may be what cut the COMMIT); when that cannot be told in time, or
  // ctx is canceled, the error is OutcomeUnknown.
  base::Status Commit(const base::Context& ctx);
  // ROLLBACK, whatever the caller's context; its outcome is not reported. A connection that
  // cannot be brought back to a clean state is closed rather than reused.
  void Rollback();
  // The last witness named is kept; any row of the transaction proves all of it.
  void WitnessCommitBy(CommitWitness witness) override { witness_ = std::move(witness); }

 protected:
  base::Result<pqxx::result> Run(const base::Context& ctx, std::string_view sql, const Args& args) override;

 private:
  Tx(database::Lease lease, std::shared_ptr<database::Pool> pool) : lease_(std::move(lease)), pool_(std::move(pool)) {}

  database::Lease lease_;
  std::shared_ptr<database::Pool> pool_;
  bool failed_ = false;  // a statement of this transaction failed
  std::optional<CommitWitness> witness_;
};

}  // namespace sorlen::infrastructure::persistence::db
