#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <utility>

#include "base/context.h"
#include "base/error.h"
#include "ui/components/ui_thread.h"

class QWidget;

namespace sorlen::ui::components {

// A dialog without buttons: its title over an endless bar while a service call runs. The
// person waits for the call or its deadline, so Escape and the window's close button do
// nothing; Finish closes it.
class BusyDialog : public QDialog {
  Q_OBJECT

 public:
  BusyDialog(const QString& title, QWidget* parent);

  void Finish();
  void reject() override;

 private:
  bool finished_ = false;
};

// Builds a busy dialog over `parent` and opens it through the presenter.
QPointer<BusyDialog> OpenBusyDialog(QWidget* parent, const QString& title);

// Runs `work` on a worker under a deadline of `timeout` behind a busy dialog titled `title`
// over `parent`. On the UI thread the busy dialog closes first, then `done` gets the outcome;
// both are dropped when `parent` is gone by then. Returns at once.
template <typename T>
void RunBehindBusyDialog(QWidget* parent, const QString& title, std::chrono::seconds timeout,
                         std::function<base::Result<T>(const base::Context&)> work,
                         std::function<void(base::Result<T>)> done) {
  QPointer<BusyDialog> busy = OpenBusyDialog(parent, title);
  // The busy dialog goes with its parent, so the outcome is dropped with either.
  QPointer<QObject> receiver = busy.data();
  RunInWorker([receiver, busy, timeout, work = std::move(work), done = std::move(done)] {
    // The deadline lives as long as this worker's call.
    base::Result<T> outcome = work(base::Context::Background().WithTimeout(timeout));
    RunOnUiThread(receiver, [busy, done, outcome = std::move(outcome)] {
      if (busy) busy->Finish();
      done(outcome);
    });
  });
}

}  // namespace sorlen::ui::components
