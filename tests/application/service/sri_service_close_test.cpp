#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "application/service/ride_temp_files.h"
#include "application/service/sri_service.h"
#include "application/service/sri_service_fakes.h"

namespace sorlen::application::service::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kClosing = "[SRI-WORKER] Solicitando cierre seguro del worker...";
constexpr const char* kStopped = "[SRI-WORKER] Worker detenido completamente.";
constexpr const char* kTimedOut = "[SRI-WORKER] ADVERTENCIA: Timeout esperando al worker. Forzando cierre.";

TEST_F(SriServiceTest, CloseWithIdleWorkersStopsThemAndRefusesLaterDeliveries) {
  auto& service = Service();
  ASSERT_TRUE(logs_.WaitFor(false, "Iniciando worker de entrega", SriService::kWorkerCount));
  service.Close();
  const std::string info = logs_.InfoText();
  EXPECT_EQ(TestLogs::Count(info, kClosing), 1u);
  EXPECT_EQ(TestLogs::Count(info, kStopped), 1u);
  EXPECT_EQ(TestLogs::Count(info, kTimedOut), 0u);
  EXPECT_LT(info.find(kClosing), info.find(kStopped));

  EXPECT_FALSE(service.QueueDelivery(AuthorizedReceipt(Key(1), kCustomerID)));
  EXPECT_EQ(TestLogs::Count(logs_.InfoText(), "[SRI-WORKER] Servicio cerrado: no se encola la entrega de " + Key(1)),
            1u);
  service.Close();  // a second call is harmless
  EXPECT_TRUE(mail_->Mails().empty());
}

TEST_F(SriServiceTest, CloseLetsTheWorkersFinishWhatWasQueued) {
  sorlen::testing::ScopedHold held(*mail_);
  auto& service = Service();
  const int queued = SriService::kWorkerCount + 1;
  for (int i = 1; i <= queued; ++i) {
    auto receipt = AuthorizedReceipt(Key(i), kCustomerID);
    receipt.XMLContent.clear();  // an empty RIDE draws fastest
    ASSERT_TRUE(service.QueueDelivery(receipt));
  }
  ASSERT_TRUE(mail_->WaitForCalls(SriService::kWorkerCount));
  auto closed = std::async(std::launch::async, [&] { service.Close(); });
  ASSERT_TRUE(logs_.WaitFor(false, kClosing));
  held.Release();
  closed.get();
  EXPECT_EQ(TestLogs::Count(logs_.InfoText(), kStopped), 1u) << logs_.InfoText();
  EXPECT_EQ(mail_->Mails().size(), static_cast<std::size_t>(queued));
  EXPECT_EQ(TestLogs::Count(logs_.InfoText(), "[SRI-WORKER] Entrega exitosa: "), static_cast<std::size_t>(queued));
}

// A worker sleeping before its next attempt keeps Close waiting its full second; once Close
// gave up, the worker starts no further attempt and leaves.
TEST_F(SriServiceTest, CloseGivesUpOnASleepingWorkerAfterOneSecond) {
  mail_->Script({base::Fail("resend api error: timeout")});
  auto& service = Service(std::chrono::hours(1));
  ASSERT_TRUE(service.QueueDelivery(AuthorizedReceipt(Key(2), kCustomerID)));
  ASSERT_TRUE(logs_.WaitFor(true, "[SRI-WORKER] Intento 1 fallido para " + Key(2)));

  const auto start = Clock::now();
  service.Close();
  EXPECT_GE(Clock::now() - start, SriService::kCloseWait);
  EXPECT_EQ(TestLogs::Count(logs_.InfoText(), kTimedOut), 1u);
  EXPECT_EQ(TestLogs::Count(logs_.InfoText(), kStopped), 0u);

  service.Close();  // the abandoned worker has left by now
  EXPECT_EQ(TestLogs::Count(logs_.InfoText(), kStopped), 1u) << logs_.InfoText();
  EXPECT_EQ(mail_->Mails().size(), 1u);
  EXPECT_EQ(TestLogs::Count(logs_.ErrorText(), "[SRI-WORKER] Entrega abandonada por el cierre del servicio: " + Key(2)),
            1u);
  EXPECT_TRUE(FilesLeft().empty());
}

// Shutdown with a worker stuck inside the mail service: Close returns after its second and
// the process then ends normally (under the sanitizer: no crash, no leak), with the worker
// still blocked. Run in a child process so the exit itself is checked.
TEST_F(SriServiceTest, TheProcessExitsCleanlyWhileAWorkerIsStillSending) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        mail_->Hold();
        auto& service = Service();
        if (!service.QueueDelivery(AuthorizedReceipt(Key(3), kCustomerID)) || !mail_->WaitForCalls(1)) std::exit(2);
        const auto start = Clock::now();
        service.Close();
        const bool waited = Clock::now() - start >= SriService::kCloseWait;
        const bool warned = TestLogs::Count(logs_.InfoText(), kTimedOut) == 1;
        // Drop every reference the test holds: the blocked worker keeps what it uses alive.
        service_.reset();
        uow_.reset();
        mail_.reset();
        fs::remove_all(temp_.Path());  // exit skips the folders' destructors
        fs::remove_all(logs_.Dir());
        std::exit(waited && warned ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SriServiceTest, StartUpRemovesOldRideFilesOnly) {
  const auto now = std::chrono::system_clock::now();
  auto old_file = CreateRideTempFile(temp_.Path(), Key(4));
  auto new_file = CreateRideTempFile(temp_.Path(), Key(5));
  ASSERT_TRUE(old_file && new_file);
  const auto old_time = std::chrono::file_clock::from_sys(now - std::chrono::hours(25));
  fs::last_write_time(*old_file, old_time);

  Service();
  sorlen::testing::Eventually([&] { return !fs::exists(*old_file); });
  EXPECT_FALSE(fs::exists(*old_file));
  EXPECT_TRUE(fs::exists(*new_file));
}

}  // namespace
}  // namespace sorlen::application::service::testing
