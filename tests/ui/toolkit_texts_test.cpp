// The toolkit's own dialogs speak Spanish once start-up has run, as the rest of the program.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/desktop_fixture.h"
#include "ui/notifications.h"

namespace sorlen::ui {
namespace {

// Runs the program's start-up before each test, so that the toolkit's texts are looked up with
// whatever Init has set up.
class ToolkitTextsTest : public testing::DesktopTest {
 protected:
  // Start-up as main() runs it, without sending desktop notifications from a test.
  void SetUp() override {
    // SetSink hands back the sink it replaces. It is held here while Init runs with none, then put
    // back, which also overrides any sink set in between.
    auto previous = Notifier().SetSink(nullptr);
    ui_.Init(qApp);
    Notifier().SetSink(std::move(previous));
  }
  // gtest destroys the fixture after each test, so a test that ends in the light theme, as the
  // file dialog one does, still leaves the dark theme for the next.
  ~ToolkitTextsTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }
};

TEST_F(ToolkitTextsTest, StandardButtonsReadInSpanish) {
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                           QDialogButtonBox::No | QDialogButtonBox::Save | QDialogButtonBox::Open);
  struct Case {
    QDialogButtonBox::StandardButton button;
    const char* text;
  };
  const Case kCases[] = {{QDialogButtonBox::Cancel, "Cancelar"}, {QDialogButtonBox::Yes, "&Sí"},
                         {QDialogButtonBox::No, "&No"},          {QDialogButtonBox::Save, "Guardar"},
                         {QDialogButtonBox::Open, "Abrir"},      {QDialogButtonBox::Ok, "Aceptar"}};
  for (const Case& c : kCases) {
    // The ampersand marks the keyboard shortcut and is removed from both sides, so "&Sí" and "Sí"
    // compare equal and a translation may place it elsewhere.
    EXPECT_EQ(buttons.button(c.button)->text().remove(QLatin1Char('&')),
              QString::fromUtf8(c.text).remove(QLatin1Char('&')))
        << c.text;
  }
}

TEST_F(ToolkitTextsTest, AFileDialogReadsInSpanish) {
  // Both themes and both modes are combined, which opens four dialogs in turn, each destroyed
  // before the next is built.
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    for (auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
      QFileDialog chooser(nullptr, QStringLiteral("Guardar Reporte"));
      // A native dialog belongs to the platform and has no Qt child widgets to search. The option
      // has to be set before the dialog is shown.
      chooser.setOption(QFileDialog::DontUseNativeDialog);
      chooser.setAcceptMode(mode);
      chooser.setNameFilter(QStringLiteral("PDF (*.pdf)"));
      chooser.show();
      ASSERT_TRUE(testing::WindowExposed(&chooser));
      // "buttonBox", like the label names below, is an object name given inside Qt's own dialog,
      // so these lookups depend on Qt keeping it.
      auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      ASSERT_NE(buttons, nullptr);
      // In save mode the box has no Open button, so its first button is taken as the accepting
      // one.
      QString accept = buttons->button(QDialogButtonBox::Open) != nullptr
                                 ? buttons->button(QDialogButtonBox::Open)->text()
                                 : buttons->buttons().front()->text();
      EXPECT_EQ(accept.remove(QLatin1Char('&')), mode == QFileDialog::AcceptOpen ? "Abrir" : "Guardar");
      EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), "Cancelar");
      EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), "Ver en:");
      EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text().remove(QLatin1Char('&')),
                "Nombre de fichero:");
      // Pictures are kept for the save mode alone, one for each theme: file_dialog_dark and
      // file_dialog_light.
      if (mode == QFileDialog::AcceptSave) {
        EXPECT_TRUE(testing::SaveScreen(
            &chooser, QStringLiteral("file_dialog_%1").arg(variant == kLightVariant ? "light" : "dark")));
      }
    }
  }
  // The question before a file is overwritten.
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
            QStringLiteral("%1 already exists.\nDo you want to replace it?"));
}

}  // namespace
}  // namespace sorlen::ui
