/*
 * Keeps contexts as nodes that point to their parents, so a child learns of an ancestor's end by
 * walking up the chain. A parent has no list of children; instead OnCancel files its callback with
 * the node and its ancestors, and Cancel runs whatever its own node holds. One CancelCallback is
 * shared by all those entries and by the registration, which makes it run at most once and lets
 * the registration switch it off. Deadlines are only compared with the clock when asked.
 */
#include "base/context.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace sorlen::base {

namespace detail {
// One registered callback; `finished` stops it once it ran or its registration went away.
struct CancelCallback {
  // Held while fn runs, so Disarm on another thread waits for it to end. Recursive so that fn may
  // drop its own registration without deadlocking.
  std::recursive_mutex mutex;
  bool finished = false;
  std::function<void()> fn;

  void Run() {
    std::lock_guard lock(mutex);
    if (finished) return;
    // Set before the call, so a second cancel, or one made from within fn, does not run it again.
    finished = true;
    fn();
  }
  void Disarm() {
    std::lock_guard lock(mutex);
    finished = true;
  }
};

struct ContextNode {
  // Keeps the ancestors alive as long as a descendant exists.
  std::shared_ptr<ContextNode> parent;
  std::optional<Context::Clock::time_point> deadline;
  std::atomic<bool> canceled{false};
  std::mutex mutex;
  // Guarded by mutex; the keys are registration ids.
  std::map<std::uint64_t, std::function<void()>> callbacks;
};
}  // namespace detail

namespace {
std::atomic<std::uint64_t> next_registration_id{1};
}

Error DeadlineExceededError() { return Error("context deadline exceeded", ErrorKind::DeadlineExceeded); }
Error CanceledError() { return Error("context canceled", ErrorKind::Canceled); }

CancelRegistration::CancelRegistration(std::vector<std::weak_ptr<detail::ContextNode>> nodes, std::uint64_t id,
                                       std::shared_ptr<detail::CancelCallback> callback)
    : nodes_(std::move(nodes)), id_(id), callback_(std::move(callback)) {}

CancelRegistration::CancelRegistration(CancelRegistration&& other) noexcept
    : nodes_(std::move(other.nodes_)), id_(other.id_), callback_(std::move(other.callback_)) {
  other.nodes_.clear();
}

CancelRegistration& CancelRegistration::operator=(CancelRegistration&& other) noexcept {
  if (this != &other) {
    // Drops the old registration first; otherwise its callback would stay armed with no owner.
    Release();
    nodes_ = std::move(other.nodes_);
    id_ = other.id_;
    callback_ = std::move(other.callback_);
    other.nodes_.clear();
  }
  return *this;
}

CancelRegistration::~CancelRegistration() { Release(); }

void CancelRegistration::Release() {
  for (auto& weak : nodes_) {
    // The weak pointers do not keep contexts alive; a node that is already gone has no entry to
    // erase.
    if (auto node = weak.lock()) {
      std::lock_guard lock(node->mutex);
      node->callbacks.erase(id_);
    }
  }
  nodes_.clear();
  // A cancel on another thread may have copied the callback out already: wait for it to end.
  if (callback_) callback_->Disarm();
  callback_.reset();
}

Context::Context() : node_(std::make_shared<detail::ContextNode>()) {}
Context::Context(std::shared_ptr<detail::ContextNode> node) : node_(std::move(node)) {}

Context Context::WithTimeout(Clock::duration timeout) const { return WithDeadline(Clock::now() + timeout); }

Context Context::WithDeadline(Clock::time_point deadline) const {
  auto node = std::make_shared<detail::ContextNode>();
  node->parent = node_;
  node->deadline = deadline;
  return Context(node);
}

Context Context::WithCancel() const {
  auto node = std::make_shared<detail::ContextNode>();
  node->parent = node_;
  return Context(node);
}

void Context::Cancel() const {
  // Only the first caller goes on. The flag is set before the map is emptied, which OnCancel
  // relies on.
  if (node_->canceled.exchange(true)) return;
  std::map<std::uint64_t, std::function<void()>> callbacks;
  {
    std::lock_guard lock(node_->mutex);
    // Taken out under the lock but run after it is released, so a callback may register or release
    // on this same context. Ids grow, so the map runs them in order of registration.
    callbacks.swap(node_->callbacks);
  }
  for (auto& [id, fn] : callbacks) fn();
}

std::optional<Context::Clock::time_point> Context::Deadline() const {
  std::optional<Clock::time_point> earliest;
  for (const auto* n = node_.get(); n != nullptr; n = n->parent.get()) {
    // A child cannot outlast its parent: with 10 s left on the parent and 30 s on the child, the
    // parent's deadline is returned.
    if (n->deadline && (!earliest || *n->deadline < *earliest)) earliest = n->deadline;
  }
  return earliest;
}

std::optional<Context::Clock::duration> Context::Remaining() const {
  auto deadline = Deadline();
  if (!deadline) return std::nullopt;
  auto left = *deadline - Clock::now();
  return left > Clock::duration::zero() ? left : Clock::duration::zero();
}

bool Context::Canceled() const {
  for (const auto* n = node_.get(); n != nullptr; n = n->parent.get()) {
    if (n->canceled.load()) return true;
  }
  return false;
}

bool Context::Done() const { return !Check().has_value(); }

Status Context::Check() const {
  // Cancellation is tested first, so a context both canceled and expired reports "context
  // canceled".
  if (Canceled()) return std::unexpected(CanceledError());
  auto deadline = Deadline();
  if (deadline && Clock::now() >= *deadline) return std::unexpected(DeadlineExceededError());
  return {};
}

CancelRegistration Context::OnCancel(std::function<void()> fn) const {
  // The same id is used in every node, so Release can erase the entries with one key.
  const auto id = next_registration_id.fetch_add(1);
  auto callback = std::make_shared<detail::CancelCallback>();
  callback->fn = std::move(fn);
  auto call = [callback] { callback->Run(); };
  std::vector<std::weak_ptr<detail::ContextNode>> nodes;
  for (auto n = node_; n != nullptr; n = n->parent) {
    {
      std::lock_guard lock(n->mutex);
      // Added before the canceled flag is read below, while Cancel sets the flag before taking the
      // map. Whichever comes first, at least one side sees the other, and if both run the
      // callback, Run lets only one through.
      n->callbacks.emplace(id, call);
    }
    nodes.push_back(n);
    // Registered after a cancel already happened: run it now rather than never.
    if (n->canceled.load()) {
      call();
      // The callback has run by now, so the remaining ancestors need no entry.
      break;
    }
  }
  return CancelRegistration(std::move(nodes), id, std::move(callback));
}

}  // namespace sorlen::base
