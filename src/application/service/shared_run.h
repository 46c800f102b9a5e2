#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "base/context.h"

namespace sorlen::application::service {

// One run of a job at a time, whose outcome every caller that came while it ran receives: a
// second caller is told what the run in progress did, not an empty result of work it skipped.
template <typename Outcome>
class SharedRun {
 public:
  // What a caller receives: the run's outcome, and whether another caller received it as well.
  struct Received {
    Outcome outcome;
    bool shared = false;
  };

  // Runs `work()` and returns its outcome. While another call's run is in progress, calls
  // `joined()` and waits for that run instead, returning its outcome; when `ctx` ends before it
  // does, returns `gone()`. When `work()` throws, the exception goes on to its caller and the
  // callers waiting for that run receive `failed(exception)`.
  template <typename Work, typename Joined, typename Gone, typename Failed>
  Received Run(const base::Context& ctx, Work&& work, Joined&& joined, Gone&& gone, Failed&& failed) {
    std::uint64_t in_progress = 0;
    {
      std::lock_guard lock(mutex_);
      if (running_) {
        in_progress = started_;
        ++waiting_;
      } else {
        running_ = true;
        ++started_;
      }
    }
    if (in_progress != 0) {
      joined();
      return Await(ctx, in_progress, std::forward<Gone>(gone));
    }
    std::optional<Outcome> outcome;
    try {
      outcome.emplace(work());
    } catch (...) {
      Finish(failed(std::current_exception()));  // nobody waits forever for a run that ended without an outcome
      throw;
    }
    const bool shared = Finish(*outcome);
    return {std::move(*outcome), shared};
  }

 private:
  // Whether a caller still waits for the run, and so receives its outcome too.
  bool Finish(const Outcome& outcome) {
    bool shared = false;
    {
      std::lock_guard lock(mutex_);
      running_ = false;
      finished_ = started_;
      last_ = outcome;
      shared = waiting_ > 0;
      waiting_ = 0;
    }
    finished_changed_.notify_all();
    return shared;
  }

  template <typename Gone>
  Received Await(const base::Context& ctx, std::uint64_t run, Gone&& gone) {
    bool caller_gone = false;
    // Ends after the lock is released: its end waits for a cancellation in progress, which
    // takes the lock.
    const auto registration = ctx.OnCancel([this, &caller_gone] {
      {
        std::lock_guard lock(mutex_);
        caller_gone = true;
      }
      finished_changed_.notify_all();
    });
    {
      std::unique_lock lock(mutex_);
      while (finished_ < run && !caller_gone && !ctx.Done()) {
        if (const auto left = ctx.Remaining()) {
          finished_changed_.wait_for(lock, *left);
        } else {
          finished_changed_.wait(lock);
        }
      }
      if (finished_ >= run) return {*last_, true};
      --waiting_;
    }
    return {gone(), false};
  }

  std::mutex mutex_;
  std::condition_variable finished_changed_;
  bool running_ = false;
  std::uint64_t started_ = 0;   // runs begun
  std::uint64_t finished_ = 0;  // runs ended; runs end in the order they began
  int waiting_ = 0;             // callers waiting for the run in progress
  std::optional<Outcome> last_;
};

}  // namespace sorlen::application::service
