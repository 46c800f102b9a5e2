#pragma once

#include <cstdint>
#include <mutex>
#include <set>

namespace sorlen::application::service {

// Marks the transactions whose receipt is being emitted or synchronised in this process, so a
// second task of the same desktop is turned away at once instead of waiting. Other desktops
// are met by the movement's row lock, which is what keeps one receipt per movement. Taking a
// mark never waits: a busy transaction is refused.
class TransactionLocks {
 public:
  // Holds the mark of one transaction until it is destroyed; empty when it was busy.
  class Guard {
   public:
    Guard() = default;
    Guard(TransactionLocks* owner, std::int64_t transaction_id) : owner_(owner), id_(transaction_id) {}
    Guard(Guard&& other) noexcept : owner_(other.owner_), id_(other.id_) { other.owner_ = nullptr; }
    Guard& operator=(Guard&& other) noexcept;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { Release(); }

    explicit operator bool() const { return owner_ != nullptr; }

   private:
    void Release();

    TransactionLocks* owner_ = nullptr;
    std::int64_t id_ = 0;
  };

  Guard TryLock(std::int64_t transaction_id);

 private:
  void Unlock(std::int64_t transaction_id);

  std::mutex mutex_;
  std::set<std::int64_t> busy_;
};

}  // namespace sorlen::application::service
