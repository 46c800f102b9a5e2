/*
 * Carries a "statuses may have changed" notice from any thread to listeners through one shared
 * object.
 */
#include "ui/components/transaction/receipt_status_feed.h"

#include <QCoreApplication>

#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::transaction {

void ReceiptStatusFeed::Announce() {
  RunOnUiThread(QPointer<QObject>(this), [this] { emit changed(); });
}

ReceiptStatusFeed& ReceiptStatuses() {
  // Lives on the UI thread whichever thread asks first.
  static auto* feed = [] {
    // Made inside a static's initializer, so simultaneous first calls still create one feed; it is
    // never deleted.
    auto* created = new ReceiptStatusFeed();
    if (auto* app = QCoreApplication::instance()) created->moveToThread(app->thread());
    return created;
  }();
  return *feed;
}

}  // namespace sorlen::ui::components::transaction
