#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include "support/qt_wait.h"

namespace sorlen::testing {

// Keys as a person presses them: each goes to whatever has the focus of the active window.
struct KeyboardKeys {
  // The window a person just opened, made the active one so that keys reach its focus.
  template <typename T>
  static T* Activate(T* window) {
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return nullptr;
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(testing::WindowActive(window));
    return window;
  }

  static QWidget* Focus() { return QApplication::focusWidget(); }
  static QString FocusName() { return Focus() != nullptr ? Focus()->objectName() : QStringLiteral("<none>"); }

  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(Focus(), nullptr);
    QTest::keyClick(Focus(), key, modifiers);
  }
  static void Write(const QString& text) {
    ASSERT_NE(Focus(), nullptr);
    QTest::keyClicks(Focus(), text);
  }
  // Replaces what the focused entry holds, as Ctrl+A and typing do.
  static void Retype(const QString& text) {
    Press(Qt::Key_A, Qt::ControlModifier);
    Write(text);
  }
  // Tab, then the text into the next field.
  static void Next(const QString& text) {
    Press(Qt::Key_Tab);
    Write(text);
  }
  // Tabs until `target` has the focus; false when a whole round of the window never got there.
  static bool TabTo(QWidget* target) {
    for (int step = 0; step < 40 && Focus() != nullptr && Focus() != target; ++step) {
      QTest::keyClick(Focus(), Qt::Key_Tab);
    }
    return Focus() == target;
  }
};

}  // namespace sorlen::testing
