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
  // The database server could not be reached, the connection broke, or the server is starting
  // up or shutting down: trying again later may work.
  ConnectionLost,
  // Another session holds what was needed (a lock that did not come in time, a deadlock, a
  // conflicting write): trying again may work.
  Busy,
  // A commit whose answer was lost and whose outcome the server could not be asked about.
  OutcomeUnknown,
  // Our own words for the log (a step refused for a reason only a developer reads): the person
  // reads the step that failed.
  Internal,
  // Words of an outside library, of the operating system or of an outside service (OpenSSL,
  // libxml2, libcurl, libxlsxwriter, cairo, the e-mail API): for the log, never for a person.
  External,
  // The signing certificate: its file cannot be read, is no certificate file, holds no usable
  // private key, refuses the password, or is outside its validity period.
  CertificateUnreadable,
  CertificateFormat,
  CertificateKey,
  CertificatePassword,
  CertificateExpired,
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
  // The outermost link of the chain with the kind, or null.
  const Error* Find(ErrorKind kind) const;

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

// An outside text (a library's, the system's) kept as the cause of the Spanish `message` that
// says what it means to a person; `kind` tells callers what happened.
inline Error Explain(std::string external_text, std::string message, ErrorKind kind = ErrorKind::Generic) {
  return Error::WrapAs(Error(std::move(external_text), ErrorKind::External), std::move(message), kind);
}

// The Spanish words that an outside text was put into: the link right above the chain's first
// External link, when that link does not repeat the outside text. Null otherwise.
const Error* ExplainedCause(const Error& error);

// Every link's text, for the log: the outermost message, then each cause that its parent's
// text does not already hold, after " <- ".
std::string LogText(const Error& error);

inline bool IsNoRows(const Error& e) { return e.Is(ErrorKind::NoRows); }
inline bool IsDeadline(const Error& e) { return e.Is(ErrorKind::DeadlineExceeded); }
inline bool IsCanceled(const Error& e) { return e.Is(ErrorKind::Canceled); }
inline bool IsOutcomeUnknown(const Error& e) { return e.Is(ErrorKind::OutcomeUnknown); }

}  // namespace sorlen::base
