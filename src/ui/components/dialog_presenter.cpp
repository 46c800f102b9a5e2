/*
 * Shows errors, notices, questions and custom dialogs through one replaceable presenter. The free
 * Show functions prepare the text and forward to the current presenter, by default one built on
 * QMessageBox. Its message boxes are queued until the asking handler has returned, and answers
 * arrive through callbacks, so no call here blocks. Open differs: it shows an existing dialog at
 * once. Everything shares the single presenter held in Current, which SetPresenter swaps.
 */
#include "ui/components/dialog_presenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "ui/components/importance.h"
#include "ui/components/keyboard_order.h"
#include "ui/components/window_focus.h"

namespace sorlen::ui::components {

namespace {

// A message box over the window that asked for it, modal to it; that window takes the keys
// back once the box closes.
QMessageBox* NewMessageBox(QWidget* window, QMessageBox::Icon icon, const QString& title, const QString& text) {
  auto* box = new QMessageBox(icon, title, text, QMessageBox::NoButton, window);
  box->setTextFormat(Qt::PlainText);  // messages carry names and other text people typed
  box->setAttribute(Qt::WA_DeleteOnClose);
  // With a window, only that window and its ancestors are blocked; without one there is nothing to
  // attach to, so the whole application is.
  box->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  ReturnFocusOnClose(box, window);
  return box;
}

void OpenBox(QMessageBox* box) {
  // open returns at once, unlike exec, so the result has to be picked up from the finished signal,
  // connected before this point.
  box->open();
  TakeKeys(box);
}

// Runs `open` with the window to stand over once the handler that asked is done: a window that
// the same handler closes after asking is not the one left under the box.
void OnceAsked(QWidget* asker, std::function<void(QWidget* window)> open) {
  // A zero timer fires when control returns to the event loop. Its context is the application and
  // not the asker, so the box still appears if the asker is destroyed meanwhile; the QPointer is
  // then null when AskingWindow receives it.
  QTimer::singleShot(0, QCoreApplication::instance(),
                     [asker = QPointer<QWidget>(asker), open = std::move(open)] { open(AskingWindow(asker)); });
}

class MessageBoxPresenter : public DialogPresenter {
 public:
  void Error(QWidget* parent, const QString& text, std::function<void()> closed) override {
    Notice(parent, QMessageBox::Critical, QStringLiteral("Error"), text, std::move(closed));
  }

  void Information(QWidget* parent, const QString& title, const QString& text,
                   std::function<void()> closed) override {
    Notice(parent, QMessageBox::Information, title, text, std::move(closed));
  }

  void Confirmation(QWidget* parent, const QString& title, const QString& text,
                    std::function<void(bool)> answered) override {
    // A plain yes or no question is treated as irreversible, so "No" is the default button and
    // "Sí" is styled as dangerous.
    Choice(parent, title, text, QStringLiteral("Sí"), QStringLiteral("No"), Consequence::kIrreversible,
           std::move(answered));
  }

  void Choice(QWidget* parent, const QString& title, const QString& text, const QString& confirm_text,
              const QString& dismiss_text, Consequence consequence, std::function<void(bool)> answered) override {
    // The texts are captured by value because the caller's references may be gone when the timer
    // fires. The lambda is mutable so that the callback can be moved on into the connection below.
    OnceAsked(parent, [=, answered = std::move(answered)](QWidget* window) mutable {
      QMessageBox* box = NewMessageBox(window, QMessageBox::Question, title, text);
      QPushButton* yes = box->addButton(confirm_text, QMessageBox::YesRole);
      QPushButton* no = box->addButton(dismiss_text, QMessageBox::NoRole);
      SetImportance(yes, ConfirmImportance(consequence));
      // The default is found by comparing texts, so the two button texts must differ: with equal
      // ones the confirm button would be the default whatever the consequence.
      box->setDefaultButton(DefaultAnswer(consequence, confirm_text, dismiss_text) == confirm_text ? yes : no);
      // Pressing Escape or closing the box counts as this button, so the callback then gets false.
      box->setEscapeButton(no);
      // With buttons added by text, the number that finished carries is no standard button code,
      // so the clicked button itself is compared. The box is still alive here, as WA_DeleteOnClose
      // deletes it later.
      QObject::connect(box, &QMessageBox::finished, box, [box, yes, answered = std::move(answered)](int) {
        if (answered) answered(box->clickedButton() == yes);
      });
      OpenBox(box);
    });
  }

  void Open(QDialog* dialog) override {
    QWidget* window = dialog->parentWidget() != nullptr ? AskingWindow(dialog->parentWidget()) : nullptr;
    // The window flags are passed along because setParent with a parent alone resets them, and the
    // dialog would become a plain child widget inside the window.
    if (window != dialog->parentWidget()) dialog->setParent(window, dialog->windowFlags());
    dialog->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    ReturnFocusOnClose(dialog, window);
    dialog->open();
    // A dialog that chose no focus of its own opens in its first field.
    if (dialog->focusWidget() == nullptr) {
      // Runs only when the dialog has no focus widget yet, so a choice made by its builder is
      // kept. If no field is found, the focus stays as it is.
      if (QWidget* first = FirstField(dialog)) first->setFocus(Qt::OtherFocusReason);
    }
    TakeKeys(dialog);
  }

 private:
  static void Notice(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                     std::function<void()> closed) {
    // Deferred like Choice, but with a single button: however the box is closed, `closed` runs, if
    // one was given.
    OnceAsked(parent, [=, closed = std::move(closed)](QWidget* window) mutable {
      QMessageBox* box = NewMessageBox(window, icon, title, text);
      box->addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
      QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int) {
        if (closed) closed();
      });
      OpenBox(box);
    });
  }
};

// The function-local static is built on first use, which avoids depending on the order of static
// initialisation. It returns the owning pointer by reference so that SetPresenter can exchange it.
std::unique_ptr<DialogPresenter>& Current() {
  static std::unique_ptr<DialogPresenter> presenter = NewMessageBoxPresenter();
  return presenter;
}

}  // namespace

QString DefaultAnswer(Consequence consequence, const QString& confirm_text, const QString& dismiss_text) {
  // Enter confirms only where the consequence is kProceeds; for any other one the person has to
  // choose the confirm button deliberately.
  return consequence == Consequence::kProceeds ? confirm_text : dismiss_text;
}

Importance ConfirmImportance(Consequence consequence) {
  return consequence == Consequence::kProceeds ? Importance::kHigh : Importance::kDanger;
}

std::unique_ptr<DialogPresenter> NewMessageBoxPresenter() { return std::make_unique<MessageBoxPresenter>(); }

// Dereferences without a check, so a null pointer must not be left installed through SetPresenter.
// The reference is valid only until the presenter is replaced and the old one destroyed.
DialogPresenter& Presenter() { return *Current(); }

std::unique_ptr<DialogPresenter> SetPresenter(std::unique_ptr<DialogPresenter> presenter) {
  // After the swap the parameter holds the former presenter, which goes back to the caller, who
  // can install it again later.
  std::swap(Current(), presenter);
  return presenter;
}

QString ErrorDialogText(const QString& text) {
  // Returned early because index 0 does not exist in an empty string. Otherwise only the first
  // character changes: "sin datos" becomes "Sin datos".
  if (text.isEmpty()) return text;
  QString shown = text;
  shown[0] = shown[0].toUpper();
  return shown;
}

void ShowError(QWidget* parent, const QString& text, std::function<void()> closed) {
  Presenter().Error(parent, ErrorDialogText(text), std::move(closed));
}

void ShowError(QWidget* parent, const base::Error& error, std::function<void()> closed) {
  // Goes through the text overload, so this message gets its capital letter too.
  ShowError(parent, ReportedErrorText(error), std::move(closed));
}

void ShowInformation(QWidget* parent, const QString& title, const QString& text, std::function<void()> closed) {
  Presenter().Information(parent, title, text, std::move(closed));
}

void ShowConfirmation(QWidget* parent, const QString& title, const QString& text,
                      std::function<void(bool)> answered) {
  Presenter().Confirmation(parent, title, text, std::move(answered));
}

void ShowChoice(QWidget* parent, const QString& title, const QString& text, const QString& confirm_text,
                const QString& dismiss_text, Consequence consequence, std::function<void(bool)> answered) {
  Presenter().Choice(parent, title, text, confirm_text, dismiss_text, consequence, std::move(answered));
}

}  // namespace sorlen::ui::components
