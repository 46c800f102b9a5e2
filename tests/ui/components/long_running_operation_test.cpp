/*
 * Drives HandleLongRunningOperation through its outcomes: a progress dialog opens, the work runs
 * off the calling thread, and the end is a success call, an error dialog or silence. The first two
 * tests hold the work on a semaphore, so they can look at the dialog, cancel or destroy the window
 * while it is surely unfinished. They then release it, wait for the work to end and drain the
 * workers, and after that they check what the presenter and the success callback recorded.
 */
#include "ui/components/long_running_operation.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <atomic>
#include <memory>
#include <semaphore>

#include "support/qt_wait.h"
#include "support/recording_presenter.h"

namespace sorlen::ui::components {
namespace {

using testing::RecordingPresenter;
using testing::ScopedRecordingPresenter;
using testing::WaitUntil;

// Work that waits for the test's go and then returns what the case says, after reporting
// whether it saw its token cancelled.
struct GatedWork {
  // Starts at 0, so the work blocks until the test releases it and cannot end before the dialog is
  // checked.
  std::binary_semaphore go{0};
  // Tells that the work's body is over, not that its outcome was handled, which is why
  // DrainWorkers follows the wait for it.
  std::atomic<bool> finished{false};
  std::atomic<bool> saw_cancel{false};
};

struct Case {
  const char* name;
  bool press_cancel;
  bool fails;
  bool want_success_call;
  bool want_error_dialog;
};

// A cancel silences a failure but not a success: work that completes in spite of the cancel still
// gets its success call.
TEST(LongRunningOperationTest, OutcomesByCancelAndResult) {
  const Case kCases[] = {
      {"success", false, false, true, false},
      {"failure", false, true, false, true},
      {"cancel then failure", true, true, false, false},
      {"cancel then success", true, false, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScopedRecordingPresenter presenter;
    QWidget window;
    // Shared with the work's lambda, so the gate and flags outlive the test body if an assertion
    // leaves it early.
    auto work = std::make_shared<GatedWork>();
    bool success_called = false;

    HandleLongRunningOperation(
        &window, QStringLiteral("Emitiendo Factura al SRI..."),
        [work, fails = c.fails](const base::Context& token) -> base::Status {
          // The token is read after the gate opens, and the gate opens after the click, so the
          // cancel is seen without a race.
          work->go.acquire();
          work->saw_cancel = token.Done();
          work->finished = true;
          if (fails) return token.Done() ? base::Fail(base::CanceledError()) : base::Fail("el SRI no responde");
          return {};
        },
        [&success_called] { success_called = true; });

    // No wait is needed here: the dialog must be open by the time the call returns.
    QDialog* dialog = presenter->OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Procesando..."));
    EXPECT_TRUE(dialog->isVisible());
    auto labels = dialog->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Emitiendo Factura al SRI..."));

    if (c.press_cancel) {
      auto buttons = dialog->findChildren<QPushButton*>();
      ASSERT_EQ(buttons.size(), 1);
      EXPECT_EQ(buttons[0]->text(), QStringLiteral("Cancelar"));
      buttons[0]->click();
      EXPECT_FALSE(dialog->isVisible()) << "the dialog goes at once, before the work ends";
    }
    work->go.release();
    ASSERT_TRUE(WaitUntil([&] { return work->finished.load(); }));
    ASSERT_TRUE(testing::DrainWorkers());

    EXPECT_EQ(work->saw_cancel.load(), c.press_cancel);
    EXPECT_EQ(success_called, c.want_success_call);
    auto errors = presenter->Errors();
    if (c.want_error_dialog) {
      ASSERT_EQ(errors.size(), 1u);
      // The work fails with "el SRI no responde"; the dialog shows it with a capital first letter.
      EXPECT_EQ(errors[0], QStringLiteral("El SRI no responde"));
    } else {
      EXPECT_TRUE(errors.empty());
    }
    EXPECT_EQ(presenter->OpenDialog(), nullptr) << "no progress dialog stays open";
  }
}

// The work itself still runs to its end and fails; it is the error dialog that must not appear
// once the window is destroyed.
TEST(LongRunningOperationTest, NothingRunsForAWindowThatIsGone) {
  ScopedRecordingPresenter presenter;
  auto window = std::make_unique<QWidget>();
  auto work = std::make_shared<GatedWork>();
  bool success_called = false;
  HandleLongRunningOperation(
      window.get(), QStringLiteral("Reenviando Email..."),
      [work](const base::Context&) -> base::Status {
        work->go.acquire();
        work->finished = true;
        return base::Fail("sin conexión");
      },
      [&success_called] { success_called = true; });
  // The window goes before the gate opens, so the failure surely arrives without it.
  window.reset();
  work->go.release();
  ASSERT_TRUE(WaitUntil([&] { return work->finished.load(); }));
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_FALSE(success_called);
  EXPECT_TRUE(presenter->Errors().empty());
}

TEST(LongRunningOperationTest, AbsentSuccessActionJustClosesTheDialog) {
  ScopedRecordingPresenter presenter;
  QWidget window;
  std::atomic<bool> done{false};
  HandleLongRunningOperation(
      &window, QStringLiteral("Sincronizando..."),
      [&done](const base::Context&) -> base::Status {
        done = true;
        return {};
      },
      nullptr);
  ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
  // The flag is set inside the work, before its outcome is handled, so the closing of the dialog
  // needs its own wait.
  ASSERT_TRUE(WaitUntil([&] { return presenter->OpenDialog() == nullptr; }));
  EXPECT_TRUE(presenter->seen.empty());
}

}  // namespace
}  // namespace sorlen::ui::components
