// The emission points of the active issuer and the correction of their sequences.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QToolButton>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/emission_point_dialog.h"
#include "ui/invoicing_fixture.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

// Each test opens the dialog over the real issuer service, works its widgets and then reads
// emission_points by SQL, so a check of what was stored does not rest on what the table shows.
class EmissionPointDialogTest : public testing::InvoicingDesktopTest {
 protected:
  std::shared_ptr<components::EmissionPointDialog> OpenPoints() {
    // The main window is the parent, so a test has to log in before it calls this. A test that
    // needs Dialog() or List() keeps the returned pointer.
    auto dialog = components::NewEmissionPointDialog(ui_.mainWindow, ui_.services.IssuerService);
    dialog->Show();
    return dialog;
  }
  QStringList Row(QTableWidget* list, int row) {
    QStringList cells;
    // Reads the four text columns and leaves out "Acciones". Each of the four cells needs an item,
    // since item() returns null for a cell that was never set.
    for (int column = 0; column < 4; ++column) cells << list->item(row, column)->text();
    return cells;
  }
  // Opens the editor of a row, types both numbers and presses "Guardar".
  void Edit(QTableWidget* list, int row, const QString& current, const QString& initial) {
    // The button's name carries the row index, so row 1 is reached through "editPoint1".
    list->findChild<QToolButton*>(QStringLiteral("editPoint%1").arg(row))->click();
    QDialog* editor = WaitForDialog(QStringLiteral("sequenceEditor"));
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Ajustar Secuenciales"));
    // Both fields are overwritten, so a caller that means to change one number has to pass the
    // other as it stands.
    editor->findChild<QLineEdit*>(QStringLiteral("currentSequence"))->setText(current);
    editor->findChild<QLineEdit*>(QStringLiteral("initialSequence"))->setText(initial);
    editor->findChild<QPushButton*>(QStringLiteral("saveSequences"))->click();
  }
  std::string Sequences(const std::string& type) {
    // Gives both numbers as one text: "1500/12" is current 1500 and initial 12. It filters by
    // receipt type alone and Scalar reads the first row, so it relies on one point for each type.
    return Scalar("SELECT current_sequence || '/' || initial_sequence FROM emission_points WHERE receipt_type = '" +
                  type + "'");
  }
};

TEST_F(EmissionPointDialogTest, WithoutIssuerOnlyTheNoticeShows) {
  LoginAs("dueno", "Admin");
  OpenPoints();
  // The size is asserted before seen[0] is read, because indexing an empty list would crash the
  // run instead of failing the test.
  ASSERT_EQ(presenter_->seen.size(), 1u);
  EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Configuración Requerida"));
  EXPECT_EQ(presenter_->seen[0].text.toStdString(), components::kPointsRequired);
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("emissionPointDialog")), nullptr);
}

TEST_F(EmissionPointDialogTest, TheRowsFollowTheServicesOrder) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  auto points = OpenPoints();
  ASSERT_NE(points->Dialog(), nullptr);
  EXPECT_EQ(points->Dialog()->size(), QSize(800, 500));
  QTableWidget* list = points->List();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(Row(list, 0), (QStringList{"Factura (01)", "001-002", "0", "0"}));
  EXPECT_EQ(Row(list, 1), (QStringList{"Nota de Crédito (04)", "001-002", "0", "0"}));
  QStringList header;
  for (int column = 0; column < list->columnCount(); ++column) header << list->horizontalHeaderItem(column)->text();
  EXPECT_EQ(header, (QStringList{"Tipo Doc.", "Est-Punto", "Actual", "Inicial", "Acciones"}));
}

TEST_F(EmissionPointDialogTest, NumbersThatAreNotWholeOrOutOfRangeAreRefused) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  // Without a WHERE both points start from 1500/12. The update comes before OpenPoints so that the
  // dialog loads these numbers.
  Run("UPDATE emission_points SET current_sequence = 1500, initial_sequence = 12");
  auto points = OpenPoints();
  struct Case {
    const char* current;
    const char* initial;
    const char* error;
  };
  // Text that is no whole number gets the first message, in either field and also when it is empty
  // or starts with a blank. -3 is a whole number but below 0, and 1000000000 is one above the
  // upper limit, so both get the range message.
  const Case kCases[] = {
      {"15a", "12", "Los valores deben ser numéricos"},
      {"", "12", "Los valores deben ser numéricos"},
      {" 15", "12", "Los valores deben ser numéricos"},
      {"1500", "12.5", "Los valores deben ser numéricos"},
      {"-3", "12", "Los secuenciales deben estar entre 0 y 999999999"},
      {"1500", "1000000000", "Los secuenciales deben estar entre 0 y 999999999"},
  };
  for (const Case& c : kCases) {
    // Cleared for each case, so that the counts below cover one attempt. -3 is also lower than
    // 1500: a single message there shows that the range is checked before the warning about
    // lowering.
    presenter_->seen.clear();
    Edit(points->List(), 0, QString::fromUtf8(c.current), QString::fromUtf8(c.initial));
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QString::fromUtf8(c.error)}) << c.current << "/" << c.initial;
    EXPECT_EQ(presenter_->seen.size(), 1u) << c.current;  // no warning either
    EXPECT_EQ(Sequences("01"), "1500/12") << c.current;
  }
}

TEST_F(EmissionPointDialogTest, LoweringTheSequenceWarnsWithBothNumbers) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  Run("UPDATE emission_points SET current_sequence = 1500, initial_sequence = 12 WHERE receipt_type = '01'");
  auto points = OpenPoints();

  // The refusal is queued before the click, because the confirmation takes its answer while Edit
  // is still running.
  presenter_->answers.push_back(false);
  Edit(points->List(), 0, QStringLiteral("1400"), QStringLiteral("12"));
  ASSERT_EQ(presenter_->seen.size(), 1u);
  EXPECT_EQ(presenter_->seen[0].kind, testing::RecordingPresenter::Kind::kConfirmation);
  EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("⚠ Advertencia Crítica"));
  EXPECT_EQ(presenter_->seen[0].default_answer, QStringLiteral("No")) << "Enter keeps the sequence";
  EXPECT_TRUE(presenter_->seen[0].text.startsWith(
      QStringLiteral("Está a punto de cambiar el secuencial de facturación de 1500 a 1400.\n\n")))
      << presenter_->seen[0].text.toStdString();
  EXPECT_EQ(Sequences("01"), "1500/12");  // dismissed: nothing sent

  // Declined, the editor comes back with what was typed, the new sequence focused.
  QDialog* editor = WaitForDialog(QStringLiteral("sequenceEditor"));
  ASSERT_NE(editor, nullptr);
  auto* current = editor->findChild<QLineEdit*>(QStringLiteral("currentSequence"));
  EXPECT_EQ(current->text(), QStringLiteral("1400"));
  EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("initialSequence"))->text(), QStringLiteral("12"));
  // Focus arrives through the event loop, so the check is retried instead of made once.
  QTRY_VERIFY(current->hasFocus());

  presenter_->seen.clear();
  // A leading plus sign is accepted and read as 1400. No answer is queued this time, and the
  // confirmation counts as accepted: the two messages are the warning and then the success.
  current->setText(QStringLiteral("+1400"));
  editor->findChild<QPushButton*>(QStringLiteral("saveSequences"))->click();
  ASSERT_EQ(presenter_->seen.size(), 2u);
  EXPECT_EQ(presenter_->seen[1].title, QStringLiteral("Actualizado"));
  EXPECT_EQ(presenter_->seen[1].text, QStringLiteral("Secuencial actualizado correctamente."));
  EXPECT_EQ(Sequences("01"), "1400/12");
  EXPECT_EQ(Row(points->List(), 0)[2], QStringLiteral("1400"));
}

TEST_F(EmissionPointDialogTest, ChangingOnlyTheInitialSequenceNeedsNoWarning) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  Run("UPDATE emission_points SET current_sequence = 1500 WHERE receipt_type = '04'");
  auto points = OpenPoints();
  // Row 1 is the credit note, type 04. The current number is passed unchanged, so nothing is
  // lowered, and the initial number may lie above the current one.
  Edit(points->List(), 1, QStringLiteral("1500"), QStringLiteral("1501"));
  ASSERT_EQ(presenter_->seen.size(), 1u);
  EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Actualizado"));
  EXPECT_EQ(Sequences("04"), "1500/1501");
  EXPECT_EQ(Row(points->List(), 1)[3], QStringLiteral("1501"));
}

TEST_F(EmissionPointDialogTest, ANumberDrawnMeanwhileIsNotUndone) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  // Opened before the update below, so the dialog still holds 0 while the row already holds 1.
  auto points = OpenPoints();
  // An invoice is numbered while the editor is open.
  Run("UPDATE emission_points SET current_sequence = 1 WHERE receipt_type = '01'");
  // 0 is what the dialog loaded, so it counts as unchanged and only the 7 is written. Writing the
  // 0 back would hand out number 1 a second time.
  Edit(points->List(), 0, QStringLiteral("0"), QStringLiteral("7"));
  EXPECT_EQ(Sequences("01"), "1/7");
}

TEST_F(EmissionPointDialogTest, PicturesOfTheListAndTheEditor) {
  // The theme is applied before the windows are built, so that both pictures show it.
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  Run("UPDATE emission_points SET current_sequence = 1500, initial_sequence = 1201 WHERE receipt_type = '01'");
  auto points = OpenPoints();
  ASSERT_TRUE(testing::WindowExposed(points->Dialog()));
  EXPECT_TRUE(testing::SaveScreen(points->Dialog(), QStringLiteral("emission_points")));
  // Clicked directly instead of through Edit, which would save, while the picture needs the editor
  // open.
  points->List()->findChild<QToolButton*>(QStringLiteral("editPoint0"))->click();
  QDialog* editor = WaitForDialog(QStringLiteral("sequenceEditor"));
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(testing::WindowExposed(editor));
  EXPECT_TRUE(testing::SaveScreen(editor, QStringLiteral("emission_point_editor")));
}

}  // namespace
}  // namespace sorlen::ui
