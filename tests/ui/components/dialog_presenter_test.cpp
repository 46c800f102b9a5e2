#include "ui/components/dialog_presenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <optional>

#include "support/qt_wait.h"
#include "support/recording_presenter.h"

namespace sorlen::ui::components {
namespace {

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

// Every kind of question: Enter presses the safe answer of one that cannot be undone, Escape
// always dismisses, and the irreversible button is red; the recording presenter that the
// widget tests use expects the same default by its own rule, not the program's.
TEST(QuestionTest, EnterAndEscapeKeepThePersonsWorkUnlessTheQuestionOnlyGoesOn) {
  struct Case {
    const char* what;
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
         p.Confirmation(nullptr, QStringLiteral("Confirmar Eliminación"), QStringLiteral("¿Eliminar?"),
                        std::move(answered));
       },
       "Sí", "No", "No", Importance::kDanger, false},
      {"the discard question",
       [](DialogPresenter& p, std::function<void(bool)> answered) {
         p.Choice(nullptr, QStringLiteral("Descartar Datos"), QStringLiteral("¿Descartar?"),
                  QStringLiteral("Descartar"), QStringLiteral("Seguir Editando"), Consequence::kIrreversible,
                  std::move(answered));
       },
       "Descartar", "Seguir Editando", "Seguir Editando", Importance::kDanger, false},
      {"a question that goes on",
       [](DialogPresenter& p, std::function<void(bool)> answered) {
         p.Choice(nullptr, QStringLiteral("Transacción Creada"), QStringLiteral("¿Emitir?"),
                  QStringLiteral("Emitir Factura Ahora"), QStringLiteral("Cerrar"), Consequence::kProceeds,
                  std::move(answered));
       },
       "Emitir Factura Ahora", "Cerrar", "Emitir Factura Ahora", Importance::kHigh, true},
  };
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
    testing::RecordingPresenter recorder;
    c.ask(recorder, {});
    ASSERT_EQ(recorder.seen.size(), 1u) << c.what;
    EXPECT_EQ(recorder.seen[0].default_answer, QString::fromUtf8(c.on_enter)) << c.what;

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      std::optional<bool> answer;
      c.ask(*boxes, [&](bool yes) { answer = yes; });
      QPointer<QMessageBox> box = open_box();
      ASSERT_FALSE(box.isNull()) << c.what;
      ASSERT_NE(box->defaultButton(), nullptr) << c.what;
      EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.on_enter)) << c.what;
      ASSERT_NE(box->escapeButton(), nullptr) << c.what;
      EXPECT_EQ(box->escapeButton()->text(), QString::fromUtf8(c.dismiss)) << c.what;
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QString::fromUtf8(c.confirm)) {
          EXPECT_EQ(ImportanceOf(button), c.confirm_importance) << c.what;
        }
      }
      QApplication::setActiveWindow(box);
      ASSERT_TRUE(testing::WindowActive(box)) << c.what;
      QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box.data(), key);
      ASSERT_TRUE(testing::WaitUntil([&] { return answer.has_value(); })) << c.what;
      EXPECT_EQ(*answer, key == Qt::Key_Return && c.enter_answer) << c.what << (key == Qt::Key_Return ? " Enter" : " Escape");
      testing::WaitUntil([&] { return box.isNull() || !box->isVisible(); });
    }
  }
}

TEST(ErrorTextTest, OutsideWordsNeverReachThePerson) {
  const base::Error curl("Could not resolve host: api.resend.com", base::ErrorKind::External);
  const base::Error openssl("mac verify failure", base::ErrorKind::External);
  const base::Error explained =
      base::Error::WrapAs(base::Error::Wrap(openssl, "failed to decode pkcs12"),
                          "la contraseña del certificado no es correcta", base::ErrorKind::CertificatePassword);
  struct Case {
    const char* what;
    base::Error error;
    const char* shown;
  };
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
    for (const char* word : {"resolve host", "mac verify", "pkcs12", "No such", "failed"}) {
      EXPECT_EQ(shown.find(word), std::string::npos) << c.what << ": " << word;
    }
  }
}

}  // namespace
}  // namespace sorlen::ui::components
