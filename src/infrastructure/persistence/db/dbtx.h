#pragma once

#include <cstdint>
#include <pqxx/result>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/lease.h"
#include "infrastructure/persistence/db/arg.h"
#include "infrastructure/persistence/db/row.h"

namespace sorlen::infrastructure::persistence::db {

// What an Exec reports: the count of rows the statement affected.
struct CommandTag {
  std::int64_t RowsAffected = 0;
};

using Rows = std::vector<Row>;

// A statement whose one column says whether a row that a transaction inserted is stored.
// Found, it proves the transaction committed; once every session of the server's run that
// began it is gone, not found proves it never will.
struct CommitWitness {
  std::string sql;
  Args args;
};

// What the query layer runs on: the pool (each statement on a connection of its own) or one
// open transaction. Every statement runs under the caller's context, whose deadline or
// cancellation stops it on the server; the driver's errors come back unchanged as values.
class DBTX {
 public:
  virtual ~DBTX() = default;

  base::Result<CommandTag> Exec(const base::Context& ctx, std::string_view sql, const Args& args);
  // Every row, read in full before returning.
  base::Result<Rows> Query(const base::Context& ctx, std::string_view sql, const Args& args);
  // The first row; "no rows" (base::IsNoRows) when the statement found none.
  base::Result<Row> QueryRow(const base::Context& ctx, std::string_view sql, const Args& args);
  // Names a row that the open transaction wrote and keeps, by which a COMMIT whose answer is
  // lost can be settled. On the pool each statement commits alone: nothing to keep.
  virtual void WitnessCommitBy(CommitWitness /*witness*/) {}

 protected:
  virtual base::Result<pqxx::result> Run(const base::Context& ctx, std::string_view sql, const Args& args) = 0;

  // One statement on a leased connection with its parameters bound (never spliced into the
  // text). A parameter that cannot be bound fails it before anything is sent.
  static base::Result<pqxx::result> RunOn(const base::Context& ctx, database::Lease& lease, std::string_view sql,
                                          const Args& args);
};

}  // namespace sorlen::infrastructure::persistence::db
