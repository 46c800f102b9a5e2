#include "infrastructure/database/database_error.h"

#include <pqxx/except>
#include <string>
#include <string_view>

#include "base/context.h"

namespace sorlen::infrastructure::database {

namespace {

constexpr std::string_view kBlank = " \t\r\n";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// libpq's texts run over several lines ("...\n\tIs the server running...?"): one line reads
// better inside a wrapped error.
std::string OneLine(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : Trim(text)) {
    if (kBlank.find(c) != std::string_view::npos) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// libpq writes "ERROR:  <message>\nDETAIL:  ...": keep the severity and the first line.
std::string ServerText(std::string_view what, const std::string& sqlstate) {
  std::string_view first = Trim(what);
  first = first.substr(0, first.find('\n'));
  std::string text;
  if (const auto colon = first.find(':'); colon != std::string_view::npos && colon < 10) {
    text = std::string(first.substr(0, colon)) + ": " + std::string(Trim(first.substr(colon + 1)));
  } else {
    text = std::string(Trim(first));
  }
  if (!sqlstate.empty()) text += " (SQLSTATE " + sqlstate + ")";
  return text;
}

// The server's text stays a Database error (for the log), under the same text marked with what
// a caller, or the person, can do about it.
base::Error Marked(base::Error database, base::ErrorKind kind) {
  std::string text = database.Message();
  return base::Error::WrapAs(std::move(database), std::move(text), kind);
}

// Lost or refused connections (class 08), and a server shutting down or starting up.
bool IsConnectionState(const std::string& state) {
  return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03";
}

// A lock not granted in time (libpqxx reports deadlocks and serialization failures apart).
bool IsBusyState(const std::string& state) { return state == "55P03"; }

// A deadlock or a conflicting concurrent write; a commit whose outcome is unknown is not one.
bool IsConflict(const std::exception& e) {
  return dynamic_cast<const pqxx::transaction_rollback*>(&e) != nullptr &&
         dynamic_cast<const pqxx::statement_completion_unknown*>(&e) == nullptr;
}

base::Error Classified(const pqxx::sql_error& e) {
  const std::string& state = e.sqlstate();
  std::string text = ServerText(e.what(), state);
  if (state == "23505") return base::Error(std::move(text), base::ErrorKind::UniqueViolation);
  if (state == "23503") return base::Error(std::move(text), base::ErrorKind::ForeignKeyViolation);
  if (state == "57014") {
    if (text.find("statement timeout") != std::string::npos) {
      return base::Error::WrapAs(base::Error(std::move(text)), base::DeadlineExceededError().Message(),
                                 base::ErrorKind::DeadlineExceeded);
    }
    return base::Error(std::move(text), base::ErrorKind::Canceled);
  }
  base::Error database(std::move(text), base::ErrorKind::Database);
  if (IsConnectionState(state)) return Marked(std::move(database).WithCode(state), base::ErrorKind::ConnectionLost);
  if (IsBusyState(state)) return Marked(std::move(database).WithCode(state), base::ErrorKind::Busy);
  return database;
}

base::Error FromSqlError(const pqxx::sql_error& e) { return Classified(e).WithCode(e.sqlstate()); }

}  // namespace

base::Error ToError(const std::exception& e) {
  if (const auto* sql = dynamic_cast<const pqxx::sql_error*>(&e)) return FromSqlError(*sql);
  base::Error database(OneLine(e.what()), base::ErrorKind::Database);
  // libpq's "Connection refused", "the database system is starting up", "not connected", ...
  if (dynamic_cast<const pqxx::broken_connection*>(&e) != nullptr) {
    return Marked(std::move(database), base::ErrorKind::ConnectionLost);
  }
  if (IsConflict(e)) return Marked(std::move(database), base::ErrorKind::Busy);
  return database;
}

base::Error ToError(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ToError(ex);
  } catch (...) {
    return base::Error("unknown database failure", base::ErrorKind::Database);
  }
}

base::Error NoRowsError() { return base::Error("no rows in result set", base::ErrorKind::NoRows); }

}  // namespace sorlen::infrastructure::database
