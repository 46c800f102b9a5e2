#pragma once

#include <utility>

namespace sorlen::testing {

// Holds a gate (anything with Hold and Release) until Release or the end of the scope, so that
// an assertion ending a test early never leaves a load waiting into the next test.
template <typename Gate>
class ScopedHold {
 public:
  template <typename... Args>
  explicit ScopedHold(Gate& gate, Args&&... args) : gate_(&gate) {
    gate.Hold(std::forward<Args>(args)...);
  }
  ScopedHold(const ScopedHold&) = delete;
  ScopedHold& operator=(const ScopedHold&) = delete;
  ~ScopedHold() { Release(); }

  void Release() {
    if (Gate* gate = std::exchange(gate_, nullptr)) gate->Release();
  }

 private:
  Gate* gate_;
};

}  // namespace sorlen::testing
