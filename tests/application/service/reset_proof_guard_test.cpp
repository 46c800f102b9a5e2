/*
 * Drives a guard that checks a proof against a configured secret, and compares the refusal message
 * each proof gets. Refusal turns one check into a string, empty when the proof was accepted, so a
 * test reads as a sequence of expected messages. The guard takes its time from a member of the
 * fixture, so a test lets minutes pass by adding to that member instead of sleeping.
 */
#include "application/service/reset_proof_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace sorlen::application::service {
namespace {

using namespace std::chrono_literals;

constexpr char kSecret[] = "db-secret";

// A guard over a clock that moves only when the test says so.
class ResetProofGuardTest : public ::testing::Test {
 protected:
  std::string Refusal(std::string_view proof) {
    const auto checked = guard_.Check(proof);
    if (checked) return "";
    EXPECT_EQ(checked.error().Kind(), base::ErrorKind::PermissionDenied) << checked.error().Message();
    return checked.error().Message();
  }
  void FailTimes(int times) {
    for (int i = 0; i < times; ++i) Refusal("wrong");
  }

  std::chrono::steady_clock::time_point now_{};
  // The lambda reads now_ at each call, so a later change reaches the guard. now_ is declared
  // first and so has its value before the guard is built.
  ResetProofGuard guard_{kSecret, [this] { return now_; }};
};

TEST_F(ResetProofGuardTest, AcceptsOnlyTheExactSecret) {
  struct Case {
    const char* proof;
    std::string_view want;  // "" = accepted
  };
  const Case kCases[] = {
      {"db-secret", ""},
      {"", kResetProofInvalid},
      {"db-secre", kResetProofInvalid},
      {"db-secret ", kResetProofInvalid},
      {"DB-SECRET", kResetProofInvalid},
  };
  for (const auto& c : kCases) EXPECT_EQ(Refusal(c.proof), c.want) << '"' << c.proof << '"';
}

TEST_F(ResetProofGuardTest, EmptyConfiguredSecretRefusesEveryProof) {
  // An empty proof equals the empty secret, so a plain comparison would let it in; the guard has
  // to refuse before comparing.
  ResetProofGuard disabled("", [this] { return now_; });
  for (const char* proof : {"", "db-secret"}) {
    const auto checked = disabled.Check(proof);
    ASSERT_FALSE(checked) << '"' << proof << '"';
    EXPECT_EQ(checked.error().Message(), kResetDisabled);
  }
}

TEST_F(ResetProofGuardTest, FifthFailureLocksOutEvenTheRightSecretForFiveMinutes) {
  FailTimes(ResetProofGuard::kMaxFailures - 1);
  EXPECT_EQ(Refusal("wrong"), kResetLockedOut) << "the fifth failure";
  EXPECT_EQ(Refusal(kSecret), kResetLockedOut) << "right after";
  now_ += 5min - 1s;
  EXPECT_EQ(Refusal(kSecret), kResetLockedOut) << "one second before the end";
  now_ += 1s;
  EXPECT_EQ(Refusal(kSecret), "") << "once the five minutes are over";
}

TEST_F(ResetProofGuardTest, ProofsDuringTheLockOutDoNotExtendIt) {
  FailTimes(ResetProofGuard::kMaxFailures);
  now_ += 4min;
  // The lock began at minute 0 and these failures come at minute 4. If they restarted it, the
  // right secret would still be refused at minute 5.
  FailTimes(3);
  now_ += 1min;
  EXPECT_EQ(Refusal(kSecret), "");
}

TEST_F(ResetProofGuardTest, AfterALockOutTheCountStartsAgain) {
  FailTimes(ResetProofGuard::kMaxFailures);
  now_ += 5min;
  FailTimes(ResetProofGuard::kMaxFailures - 1);
  EXPECT_EQ(Refusal(kSecret), "") << "four new failures do not lock";
  FailTimes(ResetProofGuard::kMaxFailures - 1);
  EXPECT_EQ(Refusal("wrong"), kResetLockedOut) << "a fifth one does";
}

TEST_F(ResetProofGuardTest, AnAcceptedProofClearsTheCount) {
  FailTimes(ResetProofGuard::kMaxFailures - 1);
  EXPECT_EQ(Refusal(kSecret), "");
  // Had the accepted proof left the earlier four failures counted, the first of these would be the
  // fifth and lock the guard.
  FailTimes(ResetProofGuard::kMaxFailures - 1);
  EXPECT_EQ(Refusal(kSecret), "");
}

}  // namespace
}  // namespace sorlen::application::service
