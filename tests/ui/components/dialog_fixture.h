#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "support/qt_wait.h"
#include "support/recording_presenter.h"
#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/busy_dialog.h"
#include "ui/components/form_dialog.h"
#include "ui/components/ui_thread.h"
#include "ui/components/validated_form.h"
#include "ui/desktop_fixture.h"
#include "ui/theme_screens.h"

namespace sorlen::testing {

// The dialogs over a main window of their own, with the real services of DesktopTest and the
// dark theme the program starts with.
class DialogTest : public DesktopTest {
 protected:
  DialogTest() {
    ui::ApplyTheme(*qApp, ui::NewAppTheme(ui::kDarkVariant));
    window_.resize(900, 640);
    window_.show();
  }

  // The reload callback a view would pass; counts its runs and where they ran.
  std::function<void()> Reload() {
    return [this] {
      if (ui::components::OnUiThread()) reloads_on_ui_thread_++;
      reloads_++;
    };
  }

  // The newest open form, once one shows.
  ui::components::FormDialog* WaitForForm() {
    ui::components::FormDialog* form = nullptr;
    WaitUntil([&] {
      form = presenter_->OpenDialog<ui::components::FormDialog>();
      return form != nullptr;
    });
    return form;
  }

  // Waits until the presenter has recorded `count` messages and no busy dialog is open.
  bool WaitForMessages(std::size_t count = 1) {
    return WaitUntil([&] {
      return presenter_->seen.size() >= count && presenter_->OpenDialog<ui::components::BusyDialog>() == nullptr;
    });
  }

  // The last message as "<title>|<text>".
  QString LastMessage() const {
    if (presenter_->seen.empty()) return {};
    return presenter_->seen.back().title + QLatin1Char('|') + presenter_->seen.back().text;
  }

  template <typename T = QWidget>
  static T* Field(QWidget* dialog, const char* name) {
    return dialog->findChild<T*>(QString::fromUtf8(name));
  }

  // Types into an entry or a select, as a person would leave it.
  static void Type(QWidget* dialog, const char* name, const QString& text) {
    QWidget* field = Field(dialog, name);
    ASSERT_NE(field, nullptr) << name;
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
      // A select of fixed choices only takes one of them; any other text leaves it as it is.
      if (combo->isEditable()) {
        combo->setEditText(text);
      } else {
        combo->setCurrentText(text);
      }
    } else if (auto* entry = qobject_cast<QLineEdit*>(field)) {
      entry->setText(text);
    } else {
      FAIL() << name << " is no text field";
    }
  }

  static QString Text(QWidget* dialog, const char* name) {
    QWidget* field = Field(dialog, name);
    if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->currentText();
    if (auto* entry = qobject_cast<QLineEdit*>(field)) return entry->text();
    if (auto* label = qobject_cast<QLabel*>(field)) return label->text();
    return QStringLiteral("<missing %1>").arg(QString::fromUtf8(name));
  }

  // Saves pictures of the dialog in both themes for a person to look at.
  static void Screen(QWidget* dialog, const QString& name) {
    EXPECT_TRUE(testing::WindowExposed(dialog));
    EXPECT_TRUE(SaveScreenInBothThemes(dialog, name)) << name.toStdString();
  }

  QWidget window_;
  std::atomic<int> reloads_{0};
  std::atomic<int> reloads_on_ui_thread_{0};
};

}  // namespace sorlen::testing
