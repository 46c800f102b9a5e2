#pragma once

#include <optional>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/lease.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/dbtx.h"

namespace sorlen::infrastructure::persistence::db {

// What a lost COMMIT's outcome is asked by: the transaction's full id, the server's run it was
// given in, and a row it wrote when it names one. After a crash the server hands out again the
// ids of transactions that never reached its log, so an id only speaks for this transaction
// within its own run; the row speaks for it in any run.
struct CommitMark {
  std::string xid;
  std::string server_run;
  std::optional<CommitWitness> witness;
};

// The mark of the transaction open on `lease`; none when it wrote nothing (it then has no id,
// and no outcome to ask for).
base::Result<std::optional<CommitMark>> CurrentCommitMark(const base::Context& ctx, database::Lease& lease);

// Whether the marked transaction committed, asked of the server on a new connection after the
// answer to its COMMIT was lost. Asks again, under ctx (at most kOutcomeWait when ctx has no
// deadline), while the server is unreachable or the transaction is still finishing. Once the
// server has crashed or restarted since, the transaction has ended for good and its witness
// answers. Fails when no answer came in time, the server no longer knows the id, or it crashed
// since, no witness was named and what it says of the id may be about another transaction.
base::Result<bool> WasCommitted(const base::Context& ctx, database::Pool& pool, const CommitMark& mark);

}  // namespace sorlen::infrastructure::persistence::db
