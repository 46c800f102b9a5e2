/*
 * Queues blocking work on Qt's global thread pool without waiting for it.
 */
#include "ui/components/ui_thread.h"

#include <QThreadPool>

namespace sorlen::ui::components {

void RunInWorker(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }

}  // namespace sorlen::ui::components
