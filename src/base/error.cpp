/*
 * Builds chains of errors and searches them. Wrapping moves the inner error into a shared,
 * immutable cause, so copies of an outer error share the rest of the chain. Searches walk from the
 * outermost link inwards and stop at the first match.
 */
#include "base/error.h"

namespace sorlen::base {

Error::Error(std::string message, ErrorKind kind) : message_(std::move(message)), kind_(kind) {}

Error Error::Wrap(Error cause, std::string_view context) {
  std::string text(context);
  text += ": ";
  text += cause.Message();
  // The cause is moved only after its message was copied into the text. The new link is Generic;
  // the cause's own kind and code stay reachable through Is and HasCode.
  return WrapAs(std::move(cause), std::move(text));
}

Error Error::WrapAs(Error cause, std::string message, ErrorKind kind) {
  Error wrapped(std::move(message), kind);
  wrapped.cause_ = std::make_shared<const Error>(std::move(cause));
  return wrapped;
}

Error Error::WithCode(std::string code) && {
  code_ = std::move(code);
  return std::move(*this);
}

bool Error::HasCode(std::string_view code) const {
  for (const Error* e = this; e != nullptr; e = e->Cause()) {
    // Links without a code are skipped, so asking for an empty code gives false instead of
    // matching them.
    if (!e->code_.empty() && e->code_ == code) return true;
  }
  return false;
}

bool Error::Is(ErrorKind kind) const {
  for (const Error* e = this; e != nullptr; e = e->Cause()) {
    if (e->kind_ == kind) return true;
  }
  return false;
}

const Error& Error::Root() const {
  const Error* e = this;
  while (e->Cause() != nullptr) e = e->Cause();
  return *e;
}

const Error* Error::Find(ErrorKind kind) const {
  for (const Error* e = this; e != nullptr; e = e->Cause()) {
    if (e->kind_ == kind) return e;
  }
  return nullptr;
}

const Error* ExplainedCause(const Error& error) {
  const Error* above = nullptr;
  for (const Error* e = &error; e != nullptr; above = e, e = e->Cause()) {
    if (e->Kind() != ErrorKind::External) continue;
    // Only the first External link counts. It has no explanation when it is the outermost link or
    // when the link above merely repeats its text.
    if (above == nullptr || above->Message().find(e->Message()) != std::string::npos) return nullptr;
    return above;
  }
  return nullptr;
}

std::string LogText(const Error& error) {
  std::string text = error.Message();
  for (const Error* e = &error; e->Cause() != nullptr; e = e->Cause()) {
    const std::string& cause = e->Cause()->Message();
    // Each cause is compared with its direct parent, so "save: disk full" over "disk full" is
    // logged once.
    if (e->Message().find(cause) == std::string::npos) text += " <- " + cause;
  }
  return text;
}

}  // namespace sorlen::base
