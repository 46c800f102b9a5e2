/*
 * Puts form dialogs through typing, focus moves and button clicks, and checks when confirming is
 * allowed, which message a field shows, how labels line up and how a closed form reports and dies.
 * Most tests start from NewForm, which builds one name row and one amount row, each with its own
 * rule. A dialog that is only inspected is deleted by the test before its parent widget goes. A
 * presented one deletes itself after a button click, so those tests hold a QPointer and wait for
 * it to turn null. The last test covers the wording of error pop-ups through a recording
 * presenter.
 */
#include "ui/components/form_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

#include "application/uivalidators/ui_validator.h"
#include "support/qt_wait.h"
#include "support/recording_presenter.h"

namespace sorlen::ui::components {
namespace {

using application::uivalidators::UIValidator;

// Both rules must pass: "ab" is present but one character short, while "Caja" satisfies both.
UIValidator NameCheck() {
  UIValidator v;
  v.Required();
  v.MinLength(3);
  return v;
}

// A decimal point is needed, so "12.5" passes while "12,5" and "NaN" fail even though they are not
// empty.
UIValidator AmountCheck() {
  UIValidator v;
  v.Required();
  v.IsFloat();
  return v;
}

// Borrowed pointers. Both line edits are created under the dialog's form, so deleting the dialog
// leaves all three dangling.
struct Form {
  FormDialog* dialog;
  QLineEdit* name;
  QLineEdit* amount;
};

Form NewForm(QWidget* parent, const QString& name, const QString& amount) {
  auto* dialog = new FormDialog(QStringLiteral("Nueva Cuenta"), QStringLiteral("Guardar"), QStringLiteral("Cancelar"),
                                parent);
  auto* name_entry = new QLineEdit(name, dialog->Form());
  auto* amount_entry = new QLineEdit(amount, dialog->Form());
  dialog->Form()->AddRow(QStringLiteral("Nombre"), name_entry, CheckWith(NameCheck()));
  // Only this row has a hint. It is the text its message label falls back to whenever no error is
  // shown.
  dialog->Form()->AddRow(QStringLiteral("Saldo"), amount_entry, CheckWith(AmountCheck()), QStringLiteral("Ej: 10.50"));
  return {dialog, name_entry, amount_entry};
}

TEST(FormDialogTest, ConfirmFollowsEveryFieldFromTheStart) {
  struct Case {
    const char* name;
    const char* amount;
    bool enabled;
  };
  // Only the last pair passes both rules. "ab" with "12.5" shows that one good field does not make
  // up for a bad one.
  const Case kCases[] = {
      {"", "", false}, {"Caja", "", false}, {"Caja", "12,5", false},
      {"ab", "12.5", false}, {"Caja", "NaN", false}, {"Caja", "0.5", true},
  };
  QWidget parent;
  for (const Case& c : kCases) {
    Form form = NewForm(&parent, QString::fromUtf8(c.name), QString::fromUtf8(c.amount));
    // Nothing has been typed at this point, so the button's state must already come from adding
    // the rows.
    EXPECT_EQ(form.dialog->ConfirmButton()->isEnabled(), c.enabled) << c.name << " / " << c.amount;
    delete form.dialog;
  }
}

TEST(FormDialogTest, MessageShowsAfterEditAndFocusOutThenHintReturns) {
  QWidget parent;
  parent.show();
  Form form = NewForm(&parent, QStringLiteral("Caja"), QStringLiteral("1"));
  form.dialog->show();
  ASSERT_TRUE(testing::WindowExposed(form.dialog));
  QLabel* message = form.dialog->Form()->MessageLabel(form.amount);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), QStringLiteral("Ej: 10.50"));

  form.amount->setFocus();
  // Removes the initial "1", so the field ends up holding "1,5" and not "11,5".
  QTest::keyClick(form.amount, Qt::Key_Backspace);
  QTest::keyClicks(form.amount, "1,5");
  EXPECT_EQ(message->text(), QStringLiteral("Ej: 10.50")) << "nothing is flagged while the person is still typing";
  EXPECT_FALSE(form.dialog->ConfirmButton()->isEnabled());

  // Moving the focus away is what turns the silent failure into a visible message; the button was
  // already disabled while typing.
  form.name->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(message->text(), QStringLiteral("el campo debe ser un número decimal válido"));

  // The focus is on the name field by now, so the correction alone must bring the hint back, with
  // no further focus change.
  form.amount->setText(QStringLiteral("1.5"));
  EXPECT_EQ(message->text(), QStringLiteral("Ej: 10.50"));
  EXPECT_TRUE(form.dialog->ConfirmButton()->isEnabled());
  delete form.dialog;
}

// A row that keeps a line for its message still reads level: the label's text beside the
// field's, not lower.
TEST(FormDialogTest, ALabelSitsLevelWithItsField) {
  QWidget parent;
  Form form = NewForm(&parent, QStringLiteral("Caja"), QStringLiteral("1"));
  form.dialog->show();
  ASSERT_TRUE(testing::WindowExposed(form.dialog));
  auto* rows = qobject_cast<QFormLayout*>(form.dialog->Form()->layout());
  ASSERT_NE(rows, nullptr);
  for (QLineEdit* field : {form.name, form.amount}) {
    // The layout row holds a widget wrapped around the field, so the label is looked up through
    // the field's parent and not the field itself.
    QWidget* label = rows->labelForField(field->parentWidget());
    ASSERT_NE(label, nullptr);
    // Label and field have different parents, so both centres are mapped to the dialog before
    // their heights are compared.
    const int label_middle = label->mapTo(form.dialog, label->rect().center()).y();
    const int field_middle = field->mapTo(form.dialog, field->rect().center()).y();
    EXPECT_EQ(label_middle, field_middle) << qobject_cast<QLabel*>(label)->text().toStdString();
  }
  delete form.dialog;
}

TEST(FormDialogTest, AnUnmadeChoiceHoldsTheFormBack) {
  UIValidator required;
  required.Required();
  QWidget parent;
  auto* dialog = new FormDialog(QStringLiteral("Reconciliar"), QStringLiteral("Reconciliar"),
                                QStringLiteral("Cancelar"), &parent);
  auto* account = new QComboBox(dialog->Form());
  account->addItems({QStringLiteral("Banco Austro"), QStringLiteral("Caja Chica")});
  // A combo box selects its first item when items are added to an empty one, so the choice has to
  // be undone explicitly.
  account->setCurrentIndex(-1);
  dialog->Form()->AddRow(QStringLiteral("Cuenta"), account, CheckWith(required));
  // Index 0 is a real choice and must enable the button; the final -1 checks that it is disabled
  // again.
  for (int chosen : {-1, 1, 0, -1}) {
    account->setCurrentIndex(chosen);
    EXPECT_EQ(dialog->ConfirmButton()->isEnabled(), chosen >= 0) << chosen;
  }
  delete dialog;
}

TEST(FormDialogTest, EitherButtonClosesAndReportsWhichOnce) {
  testing::ScopedRecordingPresenter presenter;
  QWidget parent;
  for (bool confirm : {true, false}) {
    Form form = NewForm(&parent, QStringLiteral("Caja"), QStringLiteral("1"));
    int calls = 0;
    // Starts as the opposite of the expected answer, so the later comparison cannot pass unless
    // the callback wrote it.
    bool confirmed = !confirm;
    form.dialog->Present([&](bool answer) {
      ++calls;
      confirmed = answer;
    });
    QPointer<FormDialog> dialog = form.dialog;
    (confirm ? dialog->ConfirmButton() : dialog->CancelButton())->click();
    EXPECT_TRUE(testing::WaitUntil([&] { return dialog.isNull(); })) << "a closed form is gone";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(confirmed, confirm);
  }
}

// The save runs on a worker, which may drop the last handle: the form still goes on the UI thread.
TEST(FormDialogTest, AFormSavedOnAWorkerIsDeletedOnTheUiThread) {
  testing::ScopedRecordingPresenter presenter;
  QWidget parent;
  Form form = NewForm(&parent, QStringLiteral("Caja"), QStringLiteral("1"));
  QPointer<FormDialog> dialog = form.dialog;
  std::atomic<QThread*> deleted_on = nullptr;
  // The signal is emitted from the destructor, and a lambda connected without a context object
  // runs in the emitting thread, so this records the thread that deleted the dialog.
  QObject::connect(form.dialog, &QObject::destroyed, [&deleted_on] { deleted_on = QThread::currentThread(); });
  std::thread worker;
  form.dialog->PresentForm([&worker](std::shared_ptr<FormReturn> back) {
    // Moving the handle into the thread's lambda leaves the callback without one; the lambda is
    // mutable so that reset can release it there.
    worker = std::thread([back = std::move(back)]() mutable { back.reset(); });
  });
  dialog->ConfirmButton()->click();
  // Holds only if the callback ran and started the thread.
  ASSERT_TRUE(worker.joinable());
  worker.join();
  EXPECT_TRUE(testing::WaitUntil([&] { return dialog.isNull(); }));
  EXPECT_EQ(deleted_on.load(), QThread::currentThread());
}

TEST(DialogPresenterTest, ErrorTextStartsUpperCase) {
  testing::ScopedRecordingPresenter presenter;
  // The second text needs an upper case beyond ASCII, and the empty one has no first letter to
  // change and must stay empty.
  ShowError(nullptr, QStringLiteral("credenciales incorrectas"));
  ShowError(nullptr, QStringLiteral("ñandú no encontrado"));
  ShowError(nullptr, QString());
  EXPECT_EQ(presenter->Errors(),
            (std::vector<QString>{QStringLiteral("Credenciales incorrectas"), QStringLiteral("Ñandú no encontrado"),
                                  QString()}));
  EXPECT_EQ(presenter->seen[0].title, QStringLiteral("Error"));
}

}  // namespace
}  // namespace sorlen::ui::components
