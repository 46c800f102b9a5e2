#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <utility>

#include "ui/components/ui_thread.h"

namespace sorlen::ui::components {

// Numbers the loads of one list, page or picker so that only the newest request's result is
// applied: loads run on workers and may answer out of order, and an older one finishing late
// must not replace the rows of a newer one. Copies share one count, so a worker's callback can
// keep one after its owner is gone. Used on the UI thread only.
class LoadTickets {
 public:
  std::uint64_t Issue() { return ++*last_; }
  bool IsLatest(std::uint64_t ticket) const { return ticket == *last_; }
  // Drops every load under way, as a logout does: their results belong to another session.
  void Invalidate() { ++*last_; }

 private:
  std::shared_ptr<std::uint64_t> last_ = std::make_shared<std::uint64_t>(0);
};

// Runs the blocking `query` on a worker and hands its result to `apply` on the UI thread,
// unless `receiver` is gone or a newer load of the same `tickets` was issued meanwhile. The
// query gets only copies: it runs while the person keeps working.
template <typename Query, typename Apply>
void LoadLatestInWorker(QPointer<QObject> receiver, LoadTickets tickets, Query query, Apply apply) {
  const std::uint64_t ticket = tickets.Issue();
  RunInWorker([receiver, tickets, ticket, query = std::move(query), apply = std::move(apply)]() mutable {
    auto result = query();
    RunOnUiThread(receiver, [tickets, ticket, apply = std::move(apply), result = std::move(result)]() mutable {
      if (tickets.IsLatest(ticket)) apply(std::move(result));
    });
  });
}

}  // namespace sorlen::ui::components
