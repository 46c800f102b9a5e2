// Widget tests run without a display: the offscreen platform on a 1366x768 laptop screen unless
// the caller chose a platform. Windows are fitted to the screen as start-up fits them, and every
// window a test opens must stay inside the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "support/screen_bounds_check.h"
#include "ui/components/screen_fit.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    const std::string platform = std::string("offscreen:configfile=") + SORLEN_TEST_SCREEN_CONFIG;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  }
  QApplication app(argc, argv);
  // Installed first, so it sees each window after the fitting below.
  sorlen::testing::ScreenBoundsCheck bounds_check;
  app.installEventFilter(&bounds_check);
  sorlen::ui::components::FitWindowsToScreen(&app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
