#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace sorlen::base {

// What a caller may need to tell apart in an error chain. Most errors are Generic;
// the other kinds mark causes that callers test for ("no rows", a deadline).
enum class ErrorKind {
  Generic,
  NoRows,
  DeadlineExceeded,
  Canceled,
  UniqueViolation,
  ForeignKeyViolation,
  NotFound,
  InvalidInput,
  PermissionDenied,
  Network,
  // Raised by the database library or the server: its text is not meant for a person.
  Database,
  // A commit whose answer was lost and whose outcome the server could not be asked about.
  OutcomeUnknown,
};

// An error value: its full text plus the wrapped cause, like a chain of
// "context: cause" messages where every link stays reachable.
class Error {
 public:
  explicit Error(std::string message, ErrorKind kind = ErrorKind::Generic);

  // "<context>: <cause text>", keeping the cause in the chain.
  static Error Wrap(Error cause, std::string_view context);
  // A message written out in full by the caller (for texts where the cause
  // does not stand at the end), keeping the cause in the chain.
  static Error WrapAs(Error cause, std::string message, ErrorKind kind = ErrorKind::Generic);

  const std::string& Message() const { return message_; }
  ErrorKind Kind() const { return kind_; }
  const Error* Cause() const { return cause_.get(); }

  // The code the failing library gave (a database server's SQLSTATE), "" when it gave none.
  const std::string& Code() const { return code_; }
  Error WithCode(std::string code) &&;
  // True when this error or any cause in its chain carries the code.
  bool HasCode(std::string_view code) const;

  // True when this error or any cause in its chain has the kind.
  bool Is(ErrorKind kind) const;
  // The innermost error of the chain.
  const Error& Root() const;

 private:
  std::string message_;
  ErrorKind kind_;
  std::string code_;
  std::shared_ptr<const Error> cause_;
};

template <typename T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> Fail(std::string message, ErrorKind kind = ErrorKind::Generic) {
  return std::unexpected<Error>(Error(std::move(message), kind));
}
inline std::unexpected<Error> Fail(Error error) { return std::unexpected<Error>(std::move(error)); }
inline std::unexpected<Error> Wrap(Error cause, std::string_view context) {
  return std::unexpected<Error>(Error::Wrap(std::move(cause), context));
}

inline bool IsNoRows(const Error& e) { return e.Is(ErrorKind::NoRows); }
inline bool IsDeadline(const Error& e) { return e.Is(ErrorKind::DeadlineExceeded); }
inline bool IsCanceled(const Error& e) { return e.Is(ErrorKind::Canceled); }
inline bool IsOutcomeUnknown(const Error& e) { return e.Is(ErrorKind::OutcomeUnknown); }

}  // namespace sorlen::base
