#include "ui/components/screen_fit.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QFileDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "support/qt_wait.h"

namespace sorlen::ui::components {
namespace {

const QRect kLaptop(0, 0, 1366, 768);

TEST(ScreenFitTest, AFrameIsCappedAtTheFreeAreaCentredOverItsParentAndKeptInside) {
  const QRect main_window(43, 20, 1280, 720);
  const QRect parent_at_right(1000, 100, 366, 300);
  struct Case {
    const char* what;
    QRect frame;
    const QRect* over;
    QRect want;
  };
  const Case kCases[] = {
      {"the voucher over the main window", {0, 0, 908, 836}, &main_window, {229, 0, 908, 768}},
      {"a small dialog over the main window", {0, 0, 488, 334}, &main_window, {439, 213, 488, 334}},
      {"a window wider and taller than the screen", {-30, -40, 1600, 1000}, nullptr, kLaptop},
      {"a window left where it is", {100, 50, 400, 300}, nullptr, {100, 50, 400, 300}},
      {"a window past the bottom right", {1200, 700, 400, 300}, nullptr, {966, 468, 400, 300}},
      {"a dialog over a parent at the screen's edge", {0, 0, 500, 400}, &parent_at_right, {866, 50, 500, 400}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FittedFrame(c.frame, kLaptop, c.over), c.want) << c.what;
  }
  // A free area that does not start at the origin (a panel at the top).
  EXPECT_EQ(FittedFrame({0, 0, 900, 800}, {0, 28, 1366, 740}, nullptr), QRect(0, 28, 900, 740));
}

// A dialog whose content is taller than the screen: it is shown no taller than the screen, its
// content scrolls, and it stands centred over its parent.
TEST(ScreenFitTest, ATallDialogIsShownInsideTheScreenOverItsParent) {
  QWidget parent;
  parent.resize(1280, 720);
  parent.show();
  ASSERT_TRUE(testing::WindowExposed(&parent));

  QDialog dialog(&parent);
  auto* scroll = new QScrollArea(&dialog);
  auto* tall = new QLabel(QStringLiteral("Contenido"));
  tall->setMinimumSize(860, 1400);
  scroll->setWidget(tall);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(scroll);
  dialog.resize(900, 800);
  dialog.show();
  ASSERT_TRUE(testing::WindowExposed(&dialog));

  const QRect available = dialog.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(dialog.frameGeometry())) << dialog.frameGeometry().height();
  // So does the frame of a window manager, which the test platform does not draw: a 20 px title
  // bar and 1 px borders, 5 px at the bottom, as on a laptop where the voucher reached past it.
  EXPECT_TRUE(available.contains(dialog.geometry().marginsAdded(QMargins(1, 20, 1, 5))));
  EXPECT_EQ(dialog.width(), 900);
  EXPECT_LT(dialog.height(), 800);
  EXPECT_NEAR(dialog.frameGeometry().center().x(), parent.frameGeometry().center().x(), 1);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << "the content scrolls";
}

// The toolkit's own dialogs go through the same fitting.
TEST(ScreenFitTest, TheToolkitsOwnDialogsFitToo) {
  QWidget parent;
  parent.resize(1280, 720);
  parent.show();
  QFileDialog chooser(&parent, QStringLiteral("Guardar Reporte"));
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.resize(1600, 1000);
  chooser.show();
  ASSERT_TRUE(testing::WindowExposed(&chooser));
  EXPECT_TRUE(chooser.screen()->availableGeometry().contains(chooser.frameGeometry()))
      << chooser.frameGeometry().width() << "x" << chooser.frameGeometry().height();
}

// A message box sizes itself while it is shown; it still stands centred over its window.
TEST(ScreenFitTest, AMessageBoxStandsCentredOverItsWindow) {
  QWidget parent;
  parent.setGeometry(100, 60, 1000, 600);
  parent.show();
  ASSERT_TRUE(testing::WindowExposed(&parent));
  QMessageBox box(QMessageBox::Information, QStringLiteral("Éxito"), QStringLiteral("Regla guardada correctamente"),
                  QMessageBox::Ok, &parent);
  box.open();
  ASSERT_TRUE(testing::WindowExposed(&box));
  EXPECT_NEAR(box.frameGeometry().center().x(), parent.frameGeometry().center().x(), 2);
  EXPECT_NEAR(box.frameGeometry().center().y(), parent.frameGeometry().center().y(), 2);
}

// The main and login windows are centred by their frame, title bar included, and stay inside
// the free area even when they ask for more than it has. The frame is taken as a window
// manager's usual one at least, thicker than the test platform's own.
TEST(ScreenFitTest, AWindowCentredOnTheScreenHasItsWholeFrameInside) {
  for (const QSize size : {QSize(1280, 720), QSize(1366, 768), QSize(420, 300)}) {
    QWidget window;
    window.resize(size);
    CentreOnScreen(&window);
    window.show();
    ASSERT_TRUE(testing::WindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.geometry().marginsAdded(FrameAllowance(&window));
    EXPECT_TRUE(available.contains(frame)) << size.width() << "x" << size.height() << ": frame at " << frame.x()
                                           << "," << frame.y() << " of " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(frame.contains(window.frameGeometry())) << "the platform's own frame is within the allowance";
    EXPECT_NEAR(frame.center().x(), available.center().x(), 1) << size.width();
    EXPECT_NEAR(frame.center().y(), available.center().y(), 1) << size.height();
    EXPECT_GE(frame.height(), window.height() + 32) << "room for a title bar";
  }
}

TEST(ScreenFitTest, TheTestScreenIsALaptopScreen) {
  EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kLaptop);
}

}  // namespace
}  // namespace sorlen::ui::components
