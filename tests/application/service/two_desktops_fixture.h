#pragma once

// Two desktops on one database, as a shop with two computers runs the program: the fixture's own
// services are the first desktop; `second_` is another one with its own pool, its own unit of
// work and its own SriService and TransactionService, so none of the first one's in-process
// guards stand between them. Both ask the same loopback authority.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "application/service/gated_signer.h"
#include "application/service/sale_void_fixture.h"
#include "support/load_gate.h"

namespace sorlen::application::service::testing {

// The call's outcome without its value, for a race's two sides.
template <typename T>
base::Status StatusOf(const base::Result<T>& result) {
  if (!result) return base::Fail(result.error());
  return {};
}

class TwoDesktopsTest : public SaleVoidTest {
 protected:
  void SetUp() override {
    SaleVoidTest::SetUp();
    second_ = OtherDesktop();
  }
  // Two calls racing at the step that matters: `held` runs on its own task until it waits at the
  // gate (so the first desktop must sign through it, SignThrough), then `other` until it waits
  // for the lock the held one keeps on the row of the movement `awaited`; then the gate opens
  // and both end.
  struct Race {
    base::Status held;
    base::Status other;
    bool other_waited = false;  // `other` waited for the held call's lock on that row
  };
  Race WhileHeld(std::int64_t awaited, const std::function<base::Status()>& held,
                 const std::function<base::Status()>& other) {
    Race race;
    gate_.Hold();
    std::thread first([&] { race.held = held(); });
    const bool at_gate = gate_.AwaitWaiting();
    std::thread second([&] { race.other = other(); });
    race.other_waited = at_gate && WaitForRowLockWaiters("transactions", awaited);
    gate_.Release();
    first.join();
    second.join();
    return race;
  }

  void TearDown() override {
    gate_.Release();
    SaleVoidTest::TearDown();
  }

  Desktop second_;
  sorlen::testing::LoadGate gate_;
};

}  // namespace sorlen::application::service::testing
