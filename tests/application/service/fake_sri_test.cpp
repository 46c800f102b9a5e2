// The loopback authority answers calls in parallel, as the real one does: an answer held back
// keeps only its own caller waiting, so a race test can hold one desktop's sending while the
// other desktop talks to the authority.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "application/service/fake_sri.h"
#include "sri/soap_client.h"
#include "support/long_wait.h"

namespace sorlen::application::service::testing {
namespace {

using Service = FakeSri::Service;

constexpr const char* kHeldKey = "1206202501179001122300110010010000000011234567813";
constexpr const char* kOtherKey = "1206202501179001122300110010010000000021234567818";

TEST(FakeSriTest, AHeldAnswerKeepsOnlyItsOwnCallWaiting) {
  FakeSri sri;
  sri.AnswerFor(Service::kReception, kHeldKey, Held(Received()));
  sri::SoapClient first(sorlen::testing::kLongWait, sri.ClientOptions());
  sri::SoapClient second(sorlen::testing::kLongWait, sri.ClientOptions());

  auto held = std::async(std::launch::async, [&] {
    return first.EnviarComprobante(std::string("<factura><claveAcceso>") + kHeldKey + "</claveAcceso></factura>", 1);
  });
  ASSERT_TRUE(sri.WaitForCalls(1));
  const auto answered = second.AutorizarComprobante(kOtherKey, 1);

  EXPECT_TRUE(answered) << answered.error().Message();
  EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the held answer came unreleased";
  sri.Release();
  const auto received = held.get();
  ASSERT_TRUE(received) << received.error().Message();
  EXPECT_EQ(received->Estado, "RECIBIDA");
  EXPECT_EQ(sri.Calls(Service::kReception).size(), 1u);
  EXPECT_EQ(sri.Calls(Service::kAuthorization).size(), 1u);
}

}  // namespace
}  // namespace sorlen::application::service::testing
