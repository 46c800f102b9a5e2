/*
 * Checks what a person reads and can answer in the program's message boxes. The first tests build
 * chains of wrapped errors and compare the Spanish sentence that ErrorText and CauseText make of
 * them. The others open real boxes, find them among the application's top-level windows, press
 * keys or close them, and wait for the callback. Since boxes are found by being visible, each one
 * has to be gone before the next is opened. The last test starts this same program again to repeat
 * the placement test on an X server.
 */
#include "ui/components/dialog_presenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <cerrno>
#include <initializer_list>
#include <optional>
#include <semaphore>
#include <utility>

#include "support/qt_wait.h"
#include "support/screenshots.h"
#include "base/system_reason.h"
#include "ui/components/busy_dialog.h"
#include "ui/components/long_running_operation.h"
#include "support/recording_presenter.h"

namespace sorlen::ui::components {
namespace {

// The outermost step is what the person reads, and a reason follows only if the program wrote it
// itself. The two steps of the first case differ only in one capital letter and are shown once. An
// unknown outcome replaces even the step, because "error al crear" would claim that nothing was
// saved.
TEST(ErrorTextTest, APersonReadsTheStepsInSpanishNotTheLibrarysText) {
  const base::Error lost("Could not obtain client encoding: not connected.", base::ErrorKind::Database);
  const base::Error refused("saldo insuficiente", base::ErrorKind::InvalidInput);
  struct Case {
    const char* what;
    base::Error error;
    const char* shown;
  };
  const Case kCases[] = {
      {"library text under two steps",
       base::Error::Wrap(base::Error::Wrap(lost, "error al crear la transacción"), "error al crear la Transacción"),
       "error al crear la Transacción"},
      {"library text alone", lost, "no se pudo completar la operación en la base de datos"},
      {"the program's own reason", base::Error::Wrap(refused, "error al crear la Transacción"),
       "error al crear la Transacción: saldo insuficiente"},
      {"outcome unknown",
       base::Error::Wrap(base::Error::WrapAs(lost, "commit outcome unknown", base::ErrorKind::OutcomeUnknown),
                         "error al crear la Transacción"),
       "No se pudo confirmar si se guardó. Revise la lista antes de volver a ingresarlo."},
  };
  for (const auto& c : kCases) EXPECT_EQ(ErrorText(c.error).toStdString(), c.shown) << c.what;
}

// What the person reads for each cause a save or a load meets: the step that failed, then what
// happened and what to do, in Spanish; the English of the library, the system or our own log
// texts stays out.
TEST(ErrorTextTest, EachCauseReadsAsTheStepAndWhatToDo) {
  // The database adapter's marks: the server's text stays below, as a Database link.
  const auto marked = [](const char* text, base::ErrorKind kind) {
    // The same text is used twice: an outer link that carries the specific kind and the Database
    // link below it. The kind has to choose the Spanish sentence while neither copy of the text is
    // shown.
    return base::Error::WrapAs(base::Error(text, base::ErrorKind::Database), text, kind);
  };
  // Contexts are given from the inside out: each one wraps the result so far, so the last in the
  // list is the outermost step and begins the sentence.
  const auto steps = [](base::Error cause, std::initializer_list<const char*> contexts) {
    for (const char* context : contexts) cause = base::Error::Wrap(std::move(cause), context);
    return cause;
  };
  const char* kConnection =
      "no se pudo conectar con la base de datos; revise la red o espere a que el servidor vuelva a estar disponible "
      "e intente de nuevo";
  struct Case {
    const char* what;
    base::Error error;
    std::string shown;
  };
  // Each expected text is the outermost Spanish step, a colon and the sentence for the cause.
  // English contexts in between vanish, and steps that repeat each other apart from capitals
  // appear once. With no step, as for the server starting up, the sentence stands alone. The two
  // folder cases have three parts: the step, the program's own words about the folder, and the
  // reason that belongs to the errno, EROFS or ENOSPC; the path given as detail is not shown.
  const Case kCases[] = {
      {"connection lost while numbering",
       steps(marked("Could not obtain client encoding: not connected.", base::ErrorKind::ConnectionLost),
             {"failed to generate transaction number", "error al crear la transacción", "error al crear la Transacción"}),
       std::string("error al crear la Transacción: ") + kConnection},
      {"connection refused",
       steps(marked("connection to server at \"127.0.0.1\", port 54330 failed: Connection refused",
                    base::ErrorKind::ConnectionLost),
             {"failed to begin transaction", "error al actualizar la transacción"}),
       std::string("error al actualizar la transacción: ") + kConnection},
      {"server starting up", marked("FATAL: the database system is starting up (SQLSTATE 57P03)",
                                    base::ErrorKind::ConnectionLost),
       kConnection},
      {"a lock not granted",
       steps(marked("ERROR: canceling statement due to lock timeout (SQLSTATE 55P03)", base::ErrorKind::Busy),
             {"failed to lock account", "error guardando gasto"}),
       "error guardando gasto: la base de datos está ocupada con el trabajo de otro usuario; intente de nuevo en unos "
       "momentos"},
      {"a save that waited on a lock past its deadline",
       steps(base::DeadlineExceededError(), {"failed to create transaction", "error al crear la transacción"}),
       "error al crear la transacción: la base de datos está ocupada o no respondió a tiempo; intente de nuevo en unos "
       "momentos"},
      {"a record gone meanwhile",
       steps(base::Error("no rows in result set", base::ErrorKind::NoRows),
             {"failed to get transaction", "error cargando datos"}),
       "error cargando datos: el registro ya no existe (otro usuario pudo haberlo eliminado); actualice la lista"},
      {"a read-only attachment folder",
       steps(base::SystemError(EROFS, "la carpeta de adjuntos no admite escritura", "create /home/ana/attachments/.staged-eQMYYU"),
             {"failed to create destination file", "failed to save attachment", "error al crear la transacción",
              "Error al crear la Transacción"}),
       "Error al crear la Transacción: la carpeta de adjuntos no admite escritura: la ubicación es de solo lectura"},
      {"a full disk under the attachment folder",
       steps(base::SystemError(ENOSPC, "la carpeta de adjuntos no admite escritura", "write /home/ana/attachments/x"),
             {"failed to copy file", "failed to save attachment", "error al actualizar gasto"}),
       "error al actualizar gasto: la carpeta de adjuntos no admite escritura: el disco está lleno"},
      {"a name another desktop took meanwhile",
       steps(base::Error("ERROR: duplicate key value violates unique constraint \"accounts_name_key\" (SQLSTATE 23505)",
                         base::ErrorKind::UniqueViolation),
             {"failed to create account", "error al crear la cuenta"}),
       "error al crear la cuenta: ya existe un registro con esos datos; revise los datos e intente de nuevo"},
      {"a sentence written in full over a cause put into Spanish",
       base::Error::WrapAs(base::Explain("mac verify failure", "la contraseña del certificado no es correcta"),
                           "error SRI: la contraseña del certificado no es correcta. La anulación ha sido cancelada"),
       "error SRI: la contraseña del certificado no es correcta. La anulación ha sido cancelada"},
      {"our own log text under a step",
       steps(base::Error("transaction 7 is not a void transaction", base::ErrorKind::Internal),
             {"error al revertir la anulación"}),
       "error al revertir la anulación"},
      {"our own log text alone", base::Error("transaction 7 is not a void transaction", base::ErrorKind::Internal),
       "no se pudo completar la operación"},
  };
  for (const Case& c : kCases) {
    const std::string shown = ErrorText(c.error).toStdString();
    EXPECT_EQ(shown, c.shown) << c.what;
    // A window that names the step itself ("error al editar la cuenta\n...") shows the cause alone.
    const std::string cause = CauseText(c.error).toStdString();
    // The cause has to be the tail of the full text, so that both functions word it alike.
    // Internal errors are exempt: under a step their full text is the step alone, with no cause
    // behind it to compare.
    EXPECT_TRUE(shown.ends_with(cause) || c.error.Is(base::ErrorKind::Internal)) << c.what << ": " << cause;
    for (const std::string& text : {shown, cause}) {
      // The search is case-sensitive and looks for pieces of the English contexts, server texts
      // and paths used above. "sólo lectura" with an accent is listed as well, since the expected
      // sentence spells it "solo lectura".
      for (const char* word : {"failed", "context", "connect ", "Connection", "starting", "rows", "void", "staged",
                               "SQLSTATE", "Read-only", "sólo lectura"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << c.what << ": " << word << " in " << text;
      }
    }
  }
}

// Every kind of question: Enter presses the safe answer of one that cannot be undone, Escape
// always dismisses, and the irreversible button is red; the recording presenter that the
// widget tests use expects the same default by its own rule, not the program's.
TEST(QuestionTest, EnterAndEscapeKeepThePersonsWorkUnlessTheQuestionOnlyGoesOn) {
  struct Case {
    const char* what;
    // The question is a function of the presenter, so that exactly the same call goes to the
    // recorder and to the real message boxes.
    std::function<void(DialogPresenter&, std::function<void(bool)>)> ask;
    const char* confirm;
    const char* dismiss;
    const char* on_enter;  // the default button's text
    Importance confirm_importance;
    bool enter_answer;
  };
  const Case kCases[] = {
      {"a delete confirmation",
       [](DialogPresenter& p, std::function<void(bool)> answered) {
         // No consequence is passed here, yet the expected result is that of an irreversible
         // question: "No" is the default and "Sí" is the danger button.
         p.Confirmation(nullptr, QStringLiteral("Confirmar Eliminación"), QStringLiteral("¿Eliminar?"),
                        std::move(answered));
       },
       "Sí", "No", "No", Importance::kDanger, false},
      {"the discard question",
       [](DialogPresenter& p, std::function<void(bool)> answered) {
         // The buttons have their own texts here, so kIrreversible is what has to move the default
         // to the dismissing button.
         p.Choice(nullptr, QStringLiteral("Descartar Datos"), QStringLiteral("¿Descartar?"),
                  QStringLiteral("Descartar"), QStringLiteral("Seguir Editando"), Consequence::kIrreversible,
                  std::move(answered));
       },
       "Descartar", "Seguir Editando", "Seguir Editando", Importance::kDanger, false},
      {"a question that goes on",
       [](DialogPresenter& p, std::function<void(bool)> answered) {
         // Nothing is lost by going on, so the confirming button is the default and Enter answers
         // true. Escape still answers false.
         p.Choice(nullptr, QStringLiteral("Transacción Creada"), QStringLiteral("¿Emitir?"),
                  QStringLiteral("Emitir Factura Ahora"), QStringLiteral("Cerrar"), Consequence::kProceeds,
                  std::move(answered));
       },
       "Emitir Factura Ahora", "Cerrar", "Emitir Factura Ahora", Importance::kHigh, true},
  };
  // Stays null if no box shows in time, so the caller has to check the result before using it.
  const auto open_box = [] {
    QMessageBox* found = nullptr;
    testing::WaitUntil([&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) found = box;
      }
      return found != nullptr;
    });
    return found;
  };
  std::unique_ptr<DialogPresenter> boxes = NewMessageBoxPresenter();
  for (const Case& c : kCases) {
    // A new recorder for each case keeps the index 0 below on this case's question.
    testing::RecordingPresenter recorder;
    // The callback can be empty, as only the recorded default answer is read.
    c.ask(recorder, {});
    ASSERT_EQ(recorder.seen.size(), 1u) << c.what;
    EXPECT_EQ(recorder.seen[0].default_answer, QString::fromUtf8(c.on_enter)) << c.what;

    // A box closes with its first answer, so each key gets a box of its own.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      std::optional<bool> answer;
      c.ask(*boxes, [&](bool yes) { answer = yes; });
      // The box may be deleted once it is answered. The QPointer then turns null, which the wait
      // at the end of the round relies on.
      QPointer<QMessageBox> box = open_box();
      ASSERT_FALSE(box.isNull()) << c.what;
      ASSERT_NE(box->defaultButton(), nullptr) << c.what;
      EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.on_enter)) << c.what;
      ASSERT_NE(box->escapeButton(), nullptr) << c.what;
      EXPECT_EQ(box->escapeButton()->text(), QString::fromUtf8(c.dismiss)) << c.what;
      // The confirming button is recognised by its text, since the presenter does not hand out its
      // buttons.
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QString::fromUtf8(c.confirm)) {
          EXPECT_EQ(ImportanceOf(button), c.confirm_importance) << c.what;
        }
      }
      // Key presses go to the focus widget, and there is one only while a window is active, so the
      // box is activated first.
      QApplication::setActiveWindow(box);
      ASSERT_TRUE(testing::WindowActive(box)) << c.what;
      // If nothing has the focus, the key goes to the box itself.
      QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box.data(), key);
      ASSERT_TRUE(testing::WaitUntil([&] { return answer.has_value(); })) << c.what;
      // Only Enter on a question that goes on may answer true. Escape has to give false in all
      // three cases.
      EXPECT_EQ(*answer, key == Qt::Key_Return && c.enter_answer) << c.what << (key == Qt::Key_Return ? " Enter" : " Escape");
      // The old box has to be gone before the next round, or open_box could return it again.
      testing::WaitUntil([&] { return box.isNull() || !box->isVisible(); });
    }
  }
}

// The kind External marks words that come from a library. They have to stay out whether they stand
// alone, lie under a step or were copied into a link of another kind.
TEST(ErrorTextTest, OutsideWordsNeverReachThePerson) {
  const base::Error curl("Could not resolve host: api.resend.com", base::ErrorKind::External);
  const base::Error openssl("mac verify failure", base::ErrorKind::External);
  // Three links: the library's text, an English context, and on top a Spanish sentence with its
  // own kind. That top sentence is the one to be shown, and the search below it has to stop there.
  const base::Error explained =
      base::Error::WrapAs(base::Error::Wrap(openssl, "failed to decode pkcs12"),
                          "la contraseña del certificado no es correcta", base::ErrorKind::CertificatePassword);
  struct Case {
    const char* what;
    base::Error error;
    const char* shown;
  };
  // In the third case the outer link repeats curl's own message under the kind Network, so the
  // kind of that link alone does not tell that its words are foreign. Where a step exists it
  // remains by itself; library words without a step give the general sentence.
  const Case kCases[] = {
      {"put into Spanish below a step", base::Error::Wrap(explained, "error técnico al firmar"),
       "error técnico al firmar: la contraseña del certificado no es correcta"},
      {"library words under a step (the safety net)",
       base::Error::Wrap(base::Error::Wrap(curl, "failed to send"), "no se pudo enviar el correo"),
       "no se pudo enviar el correo"},
      {"library words kept under the same text with a kind",
       base::Error::Wrap(base::Error::WrapAs(curl, curl.Message(), base::ErrorKind::Network), "error al enviar"),
       "error al enviar"},
      {"library words alone", openssl, "no se pudo completar la operación"},
      {"Spanish over the system's words", base::Explain("/x: No such file or directory", "el archivo no existe"),
       "el archivo no existe"},
  };
  for (const auto& c : kCases) {
    const std::string shown = ErrorText(c.error).toStdString();
    EXPECT_EQ(shown, c.shown) << c.what;
    // These are pieces of the texts wrapped above, so a leak is reported by the word that got
    // through, not just as a different sentence.
    for (const char* word : {"resolve host", "mac verify", "pkcs12", "No such", "failed"}) {
      EXPECT_EQ(shown.find(word), std::string::npos) << c.what << ": " << word;
    }
  }
}

// The message box now open, once it shows.
QMessageBox* ShownBox() {
  QMessageBox* found = nullptr;
  testing::WaitUntil([&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // If several boxes are visible, the last in the list wins, so callers must close one box
      // before they open another.
      if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) found = box;
    }
    return found != nullptr;
  });
  return found;
}

// A question asked while a progress window stands over the window (a notice of the background
// work, a second step of the same window): it belongs to the window under the progress, stays
// when the progress closes, and its answer runs.
TEST(ProgressWindowTest, AQuestionAskedWhileItStandsIsAnsweredAfterItCloses) {
  struct Case {
    const char* what;
    // Opens a progress window over `window`; returns it and what ends it.
    std::function<std::pair<QWidget*, std::function<void()>>(QWidget* window)> open;
    bool asked_by_progress;  // the progress window itself asks, not the window under it
  };
  // Starts at zero, so the long operation blocks until the test releases it. Both long-operation
  // cases share it: each release is used up by one acquire, which leaves it at zero for the next
  // case.
  std::binary_semaphore go{0};
  const auto busy = [](QWidget* window) -> std::pair<QWidget*, std::function<void()>> {
    QPointer<BusyDialog> dialog = OpenBusyDialog(window, QStringLiteral("Guardando Cambios..."));
    // The dialog may already be gone when this runs, so the closure holds a QPointer and checks
    // it.
    return {dialog.data(), [dialog] {
              if (dialog) dialog->Finish();
            }};
  };
  const auto runner = [&go](QWidget* window) -> std::pair<QWidget*, std::function<void()>> {
    // This call has to return while the work is still running: the release that ends the work
    // comes later, from this same thread.
    HandleLongRunningOperation(
        window, QStringLiteral("Emitiendo Factura al SRI..."),
        [&go](const base::Context&) -> base::Status {
          // Keeps the progress window open until the test has asked its question.
          go.acquire();
          return {};
        },
        {});
    QWidget* progress = nullptr;
    // The operation does not return its window, so it is found as the active modal widget. The
    // condition also assigns it, and it stays null if none appears in time.
    testing::WaitUntil([&] { return (progress = QApplication::activeModalWidget()) != nullptr; });
    return {progress, [&go] { go.release(); }};
  };
  const Case kCases[] = {
      {"busy dialog, the window asks", busy, false},
      {"busy dialog, itself asks", busy, true},
      {"long operation, the window asks", runner, false},
      {"long operation, itself asks", runner, true},
  };
  for (const Case& c : kCases) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sorlen"));
    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(testing::WindowExposed(&window)) << c.what;
    auto [progress_window, end] = c.open(&window);
    // Closing may delete the progress window, so from here on it is followed through a QPointer,
    // and null counts as closed.
    QPointer<QWidget> progress = progress_window;
    ASSERT_FALSE(progress.isNull()) << c.what;
    ASSERT_TRUE(testing::WaitUntil([&] { return progress->isVisible(); })) << c.what;

    std::optional<bool> answer;
    // The asker is either the window or the progress window over it. In both cases the box has to
    // end up on the window.
    ShowChoice(c.asked_by_progress ? progress.data() : &window, QStringLiteral("Transacción Creada"),
               QStringLiteral("¿Emitir la factura ahora?"), QStringLiteral("Emitir Factura Ahora"),
               QStringLiteral("Cerrar"), Consequence::kProceeds, [&](bool yes) { answer = yes; });
    QPointer<QMessageBox> box = ShownBox();
    ASSERT_FALSE(box.isNull()) << c.what;
    // Qt deletes children together with their parent, so a box owned by the progress window would
    // disappear with it and its answer would never arrive.
    EXPECT_EQ(box->parentWidget(), &window) << c.what << ": over the window under the progress";

    // Ends the progress while the question is still unanswered, which is the order this test is
    // about.
    end();
    ASSERT_TRUE(testing::WaitUntil([&] { return progress.isNull() || !progress->isVisible(); })) << c.what;
    // The box is checked only after the progress window has gone and things have settled, so that
    // a late deletion would show as well.
    testing::Settle();
    ASSERT_FALSE(box.isNull()) << c.what << ": the question outlives the progress window";
    ASSERT_TRUE(box->isVisible()) << c.what;
    QApplication::setActiveWindow(box);
    ASSERT_TRUE(testing::WindowActive(box)) << c.what;
    // Enter presses the default button. For kProceeds that is the confirming one, so the answer
    // has to be true.
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box.data(), Qt::Key_Return);
    ASSERT_TRUE(testing::WaitUntil([&] { return answer.has_value(); })) << c.what;
    EXPECT_TRUE(*answer) << c.what;
    // The next case looks for the active modal widget and for a visible box, and this box must not
    // be taken for either.
    testing::WaitUntil([&] { return box.isNull() || !box->isVisible(); });
    // The worker's function refers to the semaphore, a local of this test, so no worker may
    // outlive it.
    ASSERT_TRUE(testing::DrainWorkers()) << c.what;
  }
}

// Every box stands centred over its window, however long its text and wherever the window is,
// each time it opens: the box is placed at the size it shows with, not at a size it had before.
TEST(BoxPlacementTest, EveryBoxOpensCentredOverItsWindow) {
  struct Case {
    const char* what;
    QRect window;
    QString text;
  };
  // Long enough to make the box much wider than the short text does, which would show a position
  // worked out from another size.
  const QString long_text = QStringLiteral(
      "Error al crear la Transacción: la carpeta de adjuntos no admite escritura: la ubicación es de solo lectura");
  const Case kCases[] = {
      {"short text, window at the left", QRect(40, 60, 600, 420), QStringLiteral("Guardado")},
      {"long text, window at the left", QRect(40, 60, 600, 420), long_text},
      {"long text, window at the right", QRect(700, 200, 620, 460), long_text},
      {"several lines, large window", QRect(20, 30, 1300, 680),
       QStringLiteral("Por favor, seleccione una categoría\n\nSin ella la venta no se puede guardar.")},
  };
  std::unique_ptr<DialogPresenter> boxes = NewMessageBoxPresenter();
  for (const Case& c : kCases) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sorlen"));
    window.setGeometry(c.window);
    window.show();
    ASSERT_TRUE(testing::WindowExposed(&window)) << c.what;
    // Opening the box several times over the same window shows whether a size or place left from
    // an earlier round has an influence.
    for (int round = 0; round < 3; ++round) {
      bool closed = false;
      boxes->Error(&window, c.text, [&] { closed = true; });
      QPointer<QMessageBox> box = ShownBox();
      ASSERT_FALSE(box.isNull()) << c.what;
      // The geometry is read only once the box is really on screen, at the size it shows with.
      ASSERT_TRUE(testing::WindowExposed(box)) << c.what;
      // Both rectangles include the window frame, so a title bar on either one is part of what is
      // centred.
      const QPoint off_centre = box->frameGeometry().center() - window.frameGeometry().center();
      // The length is the horizontal plus the vertical distance. Up to 4 is allowed for rounding:
      // 2 and 2 passes, 3 and 2 does not.
      EXPECT_LE(off_centre.manhattanLength(), 4)
          << c.what << " round " << round << ": box at " << box->frameGeometry().x() << "," << box->frameGeometry().y()
          << " size " << box->width() << "x" << box->height() << ", off by " << off_centre.x() << "," << off_centre.y();
      // Only the long text over the window at x = 700 is saved, and only in the first round, so a
      // run makes one picture.
      if (round == 0 && c.text == long_text && c.window.x() > 100) {
        EXPECT_TRUE(testing::SaveScreen(box, QStringLiteral("error_box_centred")));
      }
      // Closes the box from code, without a button, and the callback still has to run.
      box->done(0);
      // The callback writes to a local of this round, so it has to run before the round ends.
      ASSERT_TRUE(testing::WaitUntil([&] { return closed; })) << c.what;
    }
  }
}

// The same on a real X server when there is one (the test run's own Xvfb): there the toolkit's
// own centring guesses the frames and the parent's place, which the offscreen screen hides.
TEST(BoxPlacementTest, EveryBoxOpensCentredOverItsWindowOnTheXServer) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X server";
  QProcess run;
  // Qt picks its platform when the application starts, so this process cannot change over to X. A
  // child process gets the same environment with only the platform replaced.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  run.setProcessEnvironment(environment);
  // Error output is merged in, so that a failure below prints everything the child wrote.
  run.setProcessChannelMode(QProcess::MergedChannels);
  // The filter has no wildcard, so it matches the placement test alone and not this one, whose
  // name begins the same way. Otherwise the child would start itself again without end.
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=BoxPlacementTest.EveryBoxOpensCentredOverItsWindow")});
  // -1 means no time limit: the child has to end by itself.
  ASSERT_TRUE(run.waitForFinished(-1));
  const QString output = QString::fromLocal8Bit(run.readAll());
  // A crash is told apart from an ordinary failure, as the exit code means something only after a
  // normal exit.
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
  // The exit code is 0 even if the filter matches no test, so the output also has to say that one
  // test passed.
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
}  // namespace sorlen::ui::components
