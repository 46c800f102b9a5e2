#pragma once

#include <QObject>

namespace sorlen::testing {

// Fails the running test when a window or dialog it opens reaches past its screen's free area,
// so every window any widget test opens is checked.
class ScreenBoundsCheck : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace sorlen::testing
