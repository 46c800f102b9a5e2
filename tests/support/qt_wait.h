#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QThreadPool>
#include <functional>

#include "support/long_wait.h"

namespace sorlen::testing {

// Runs the event loop until `done` holds or the long wait passed; returns whether it held.
inline bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > kLongWait.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

// Waits until every worker of the shared pool has finished, then runs what they handed to the
// UI thread: afterwards a result on its way has been applied, or dropped, for certain.
inline bool DrainWorkers() {
  const bool done = QThreadPool::globalInstance()->waitForDone(static_cast<int>(kLongWait.count()));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  return done;
}

// The window is exposed, or active, within the long wait (Qt's own default is five seconds).
inline bool WindowExposed(QWidget* window) {
  return QTest::qWaitForWindowExposed(window, static_cast<int>(kLongWait.count()));
}
inline bool WindowActive(QWidget* window) {
  return QTest::qWaitForWindowActive(window, static_cast<int>(kLongWait.count()));
}

// Lets queued calls and deferred deletions run.
inline void Settle(int ms = 50) {
  QTest::qWait(ms);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace sorlen::testing
