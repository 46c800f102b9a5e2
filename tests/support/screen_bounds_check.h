#pragma once

#include <QObject>

namespace sorlen::testing {

// Fails the running test when a window or dialog it opens reaches past its screen's free area,
// frame included, so every top-level window any widget test opens is checked. The frame is
// taken as a window manager's usual title bar and borders at least (the test platform draws a
// thinner one); a window that grows once shown is checked again at its new size.
class ScreenBoundsCheck : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace sorlen::testing
