/*
 * Binds arguments to SQL text, runs the statement and shapes the reply as an affected count, a
 * list of rows or one row. Exec, Query and QueryRow all go through the virtual Run, and pass its
 * error on untouched. RunOn is the shared step for a leased connection: it binds first, so a bad
 * argument costs no trip to the server.
 */
#include "infrastructure/persistence/db/dbtx.h"

#include <pqxx/nontransaction>
#include <pqxx/prepared_statement>
#include <string>

#include "infrastructure/database/database_error.h"
#include "infrastructure/database/statement.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// libpq takes C strings: a text with a NUL byte would be cut short without a word, and the
// server refuses NUL in text anyway.
base::Result<std::vector<const char*>> Bind(const Args& args) {
  // Holds bare pointers, not copies, so the texts behind args must outlive the sending of the
  // statement.
  std::vector<const char*> values;
  values.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& arg = args[i];
    // Placeholders count from 1, so a problem in args[2] is reported as parameter $3.
    if (arg.Problem()) return base::Wrap(*arg.Problem(), "parameter $" + std::to_string(i + 1));
    // A null pointer is how libpq is told SQL NULL; an empty text still goes out as a text.
    if (!arg.Text()) {
      values.push_back(nullptr);
      continue;
    }
    if (arg.Text()->find('\0') != std::string::npos) {
      return base::Fail("parameter $" + std::to_string(i + 1) + ": text contains a NUL byte",
                        base::ErrorKind::InvalidInput);
    }
    values.push_back(arg.Text()->c_str());
  }
  return values;
}

}  // namespace

base::Result<pqxx::result> DBTX::RunOn(const base::Context& ctx, database::Lease& lease, std::string_view sql,
                                       const Args& args) {
  auto values = Bind(args);
  if (!values) return std::unexpected(values.error());
  const std::string text(sql);
  return database::RunStatement(ctx, lease, [&] {
    // Adds no BEGIN or COMMIT of its own.
    pqxx::nontransaction work(lease.Connection());
    return work.exec_params(text, pqxx::prepare::make_dynamic_params(*values));
  });
}

base::Result<CommandTag> DBTX::Exec(const base::Context& ctx, std::string_view sql, const Args& args) {
  auto result = Run(ctx, sql, args);
  if (!result) return std::unexpected(result.error());
  return CommandTag{static_cast<std::int64_t>(result->affected_rows())};
}

base::Result<Rows> DBTX::Query(const base::Context& ctx, std::string_view sql, const Args& args) {
  auto result = Run(ctx, sql, args);
  if (!result) return std::unexpected(result.error());
  Rows rows;
  rows.reserve(result->size());
  for (const auto& row : *result) rows.emplace_back(row);
  return rows;
}

base::Result<Row> DBTX::QueryRow(const base::Context& ctx, std::string_view sql, const Args& args) {
  auto result = Run(ctx, sql, args);
  if (!result) return std::unexpected(result.error());
  // An empty result is a success for the driver; here it becomes an error value the caller can
  // test for.
  if (result->empty()) return std::unexpected(database::NoRowsError());
  return Row(result->front());
}

}  // namespace sorlen::infrastructure::persistence::db
