#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <cstdint>
#include <vector>

#include "base/error.h"

namespace sorlen::base {

namespace detail {
struct ContextNode;
struct CancelCallback;
}

// Unregisters a cancellation callback when it goes out of scope.
class CancelRegistration {
 public:
  CancelRegistration() = default;
  CancelRegistration(std::vector<std::weak_ptr<detail::ContextNode>> nodes, std::uint64_t id,
                     std::shared_ptr<detail::CancelCallback> callback);
  CancelRegistration(CancelRegistration&&) noexcept;
  CancelRegistration& operator=(CancelRegistration&&) noexcept;
  CancelRegistration(const CancelRegistration&) = delete;
  CancelRegistration& operator=(const CancelRegistration&) = delete;
  ~CancelRegistration();

 private:
  void Release();
  std::vector<std::weak_ptr<detail::ContextNode>> nodes_;
  std::uint64_t id_ = 0;
  std::shared_ptr<detail::CancelCallback> callback_;
};

// The caller's request scope: an optional deadline and a cancellation signal,
// handed down to every database statement an operation runs. Copies share state.
class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // A context that never ends.
  Context();
  static Context Background() { return Context(); }

  Context WithTimeout(Clock::duration timeout) const;
  Context WithDeadline(Clock::time_point deadline) const;
  // A child that ends when Cancel() is called on it (or when this one ends).
  Context WithCancel() const;

  // Ends this context and every context derived from it. Harmless when repeated.
  void Cancel() const;

  // The earliest deadline of this context and its ancestors.
  std::optional<Clock::time_point> Deadline() const;
  // Time left before the deadline (zero when passed), or nothing without a deadline.
  std::optional<Clock::duration> Remaining() const;
  bool Done() const;
  // Ok while the context is live; else "context canceled" or "context deadline exceeded".
  Status Check() const;

  // Calls fn once (on the canceling thread) if this context or an ancestor is canceled
  // while the registration lives; once the registration is gone (its destructor waits for a
  // running call) fn is never called. Deadlines do not call it: callers bound waits by Remaining().
  CancelRegistration OnCancel(std::function<void()> fn) const;

 private:
  explicit Context(std::shared_ptr<detail::ContextNode> node);
  bool Canceled() const;
  std::shared_ptr<detail::ContextNode> node_;
};

Error DeadlineExceededError();
Error CanceledError();

}  // namespace sorlen::base
