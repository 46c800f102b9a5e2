#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <utility>

namespace sorlen::ui::components {

inline bool OnUiThread() {
  auto* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// Hands a worker's result to the UI thread. `receiver` is the window or dialog the result is
// for: when it is gone by the time the call runs, the call is dropped. Already on the UI
// thread the call runs at once, so a UI-thread caller never waits on itself.
template <typename Fn>
void RunOnUiThread(QPointer<QObject> receiver, Fn&& fn) {
  if (OnUiThread()) {
    if (receiver) std::forward<Fn>(fn)();
    return;
  }
  // Posted through the application object, which outlives every window, so a receiver
  // deleted meanwhile is seen by the guard instead of being posted to.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [receiver, fn = std::forward<Fn>(fn)]() mutable {
        if (receiver) fn();
      },
      Qt::QueuedConnection);
}

// Always queued, also from the UI thread: a step that must come after the current one
// (a dialog shown once the previous one has closed).
template <typename Fn>
void PostToUiThread(QPointer<QObject> receiver, Fn&& fn) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [receiver, fn = std::forward<Fn>(fn)]() mutable {
        if (receiver) fn();
      },
      Qt::QueuedConnection);
}

// Runs blocking work (a service call) on the shared worker pool; the work never touches a
// widget.
void RunInWorker(std::function<void()> work);

}  // namespace sorlen::ui::components
