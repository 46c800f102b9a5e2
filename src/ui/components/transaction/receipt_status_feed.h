#pragma once

#include <QObject>

namespace sorlen::ui::components::transaction {

// Tells whatever shows receipt statuses (the open vouchers, the transactions list, the receipt
// queue) that statuses may have changed behind it: an emission or a retry ended, or a
// synchronisation run changed some. They reload, so nobody needs "Recargar Datos".
class ReceiptStatusFeed : public QObject {
  Q_OBJECT

 public:
  // Callable from any thread; `changed` is emitted on the UI thread.
  void Announce();

 signals:
  void changed();
};

// The process-wide feed.
ReceiptStatusFeed& ReceiptStatuses();

}  // namespace sorlen::ui::components::transaction
