#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QThreadPool>
#include <functional>

namespace sorlen::testing {

// Runs the event loop until `done` holds or `timeout_ms` passed; returns whether it held.
// The limit only ends a wait that failed: a load on a sanitizer build beside a busy machine
// can take many seconds, so it is far beyond any answer that comes at all.
inline bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

// Waits until every worker of the shared pool has finished, then runs what they handed to the
// UI thread: afterwards a result on its way has been applied, or dropped, for certain.
inline bool DrainWorkers(int timeout_ms = 20000) {
  const bool done = QThreadPool::globalInstance()->waitForDone(timeout_ms);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  return done;
}

// Lets queued calls and deferred deletions run.
inline void Settle(int ms = 50) {
  QTest::qWait(ms);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace sorlen::testing
