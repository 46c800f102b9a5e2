/*
 * Checks that the busy dialog stays up until its work is done and that the outcome then reaches
 * the UI thread, unless the window is gone. A semaphore holds the worker back, so the state during
 * the call can be checked without a race.
 */
#include "ui/components/busy_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <semaphore>
#include <string>
#include <vector>

#include "support/qt_wait.h"
#include "support/recording_presenter.h"
#include "support/screenshots.h"

namespace sorlen::ui::components {
namespace {

using testing::ScopedRecordingPresenter;
using testing::WaitUntil;

TEST(BusyDialogTest, OnlyFinishClosesIt) {
  ScopedRecordingPresenter presenter;
  QWidget window;
  window.show();
  // QPointer turns null when the dialog is destroyed, which tells a closed dialog from a hidden
  // one.
  QPointer<BusyDialog> busy = OpenBusyDialog(&window, QStringLiteral("Guardando Cambios..."));
  ASSERT_FALSE(busy.isNull());
  EXPECT_EQ(busy->windowTitle(), QStringLiteral("Guardando Cambios..."));
  auto* bar = busy->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 0) << "an endless bar";
  EXPECT_TRUE(testing::WindowExposed(busy));
  EXPECT_TRUE(testing::SaveScreen(busy, QStringLiteral("busy_dialog")));

  // Escape, reject() and close() are three separate ways to dismiss a dialog, and each must be
  // ignored.
  QTest::keyClick(busy, Qt::Key_Escape);
  busy->reject();
  busy->close();
  testing::Settle();
  ASSERT_FALSE(busy.isNull());
  EXPECT_TRUE(busy->isVisible()) << "the person waits for the call";

  busy->Finish();
  EXPECT_TRUE(WaitUntil([&] { return busy.isNull(); }));
}

TEST(BusyDialogTest, TheDialogClosesBeforeTheOutcomeArrivesOnTheUiThread) {
  ScopedRecordingPresenter presenter;
  QWidget window;
  // Starts at zero, so the work cannot end before release() and the open dialog is certain to be
  // seen.
  std::binary_semaphore go{0};
  std::atomic<bool> had_deadline{false};
  std::vector<std::string> seen;
  RunBehindBusyDialog<int>(
      &window, QStringLiteral("Espere"), std::chrono::seconds(15),
      [&](const base::Context& ctx) -> base::Result<int> {
        go.acquire();
        had_deadline = ctx.Deadline().has_value();
        return 42;
      },
      [&](base::Result<int> outcome) {
        // Puts thread, value and dialog state into one string, taken at the moment the callback
        // runs. An error would show as -1.
        seen.push_back(std::string(OnUiThread() ? "ui" : "worker") + ":" + std::to_string(outcome.value_or(-1)) +
                       (presenter->OpenDialog<BusyDialog>() == nullptr ? ":closed" : ":open"));
      });
  ASSERT_NE(presenter->OpenDialog<BusyDialog>(), nullptr);
  EXPECT_TRUE(seen.empty()) << "returns at once";
  go.release();
  ASSERT_TRUE(WaitUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<std::string>{"ui:42:closed"});
  EXPECT_TRUE(had_deadline);
}

TEST(BusyDialogTest, NothingRunsOnceTheWindowIsGone) {
  ScopedRecordingPresenter presenter;
  auto* window = new QWidget();
  std::binary_semaphore go{0};
  std::atomic<bool> worked{false};
  bool done = false;
  RunBehindBusyDialog<void>(
      window, QStringLiteral("Eliminando..."), std::chrono::seconds(15),
      [&](const base::Context&) -> base::Status {
        go.acquire();
        worked = true;
        return {};
      },
      [&](base::Status) { done = true; });
  // The worker is still waiting here, so the window is gone before the work can end.
  delete window;
  go.release();
  ASSERT_TRUE(WaitUntil([&] { return worked.load(); }));
  // The work itself still runs to its end. Draining the workers gives a late callback its chance
  // before its absence is checked, and keeps the locals captured by reference alive long enough.
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_FALSE(done);
}

}  // namespace
}  // namespace sorlen::ui::components
