#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "ui/components/error_text.h"
#include "ui/components/importance.h"

class QDialog;
class QWidget;

namespace sorlen::ui::components {

// What the confirm answer of a question does to the person's work.
enum class Consequence {
  kProceeds,      // carries it on: the confirm button is the primary default
  kIrreversible,  // deletes, voids or discards it: Enter and Escape give the dismiss answer
};

// The text of the button that Enter presses in a question; Escape always dismisses.
QString DefaultAnswer(Consequence consequence, const QString& confirm_text, const QString& dismiss_text);
// How the confirm button of a question looks: danger when it cannot be undone.
Importance ConfirmImportance(Consequence consequence);

// How the program puts a message or a dialog in front of the person. Every dialog opens
// window-modal without blocking the caller (no nested event loop); what follows runs from
// the callback. It opens over the window that asked, which may be a dialog standing over the
// given parent, with the keys; once it closes, that window's control that opened it has the
// focus again. Tests install a presenter that records what would have been seen.
class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;

  // Title "Error"; the text as given (see ShowError below for the usual entry point).
  virtual void Error(QWidget* parent, const QString& text, std::function<void()> closed) = 0;
  virtual void Information(QWidget* parent, const QString& title, const QString& text,
                           std::function<void()> closed) = 0;
  // A question before an irreversible step (a delete, a void): "Sí" and "No", `answered(true)`
  // for yes, `answered(false)` for no or a dismissed dialog.
  virtual void Confirmation(QWidget* parent, const QString& title, const QString& text,
                            std::function<void(bool)> answered) = 0;
  // A question whose two buttons carry the caller's texts; `answered(true)` for the confirm
  // button. Presenters without their own form ask it as a confirmation.
  virtual void Choice(QWidget* parent, const QString& title, const QString& text, const QString& confirm_text,
                      const QString& dismiss_text, Consequence consequence, std::function<void(bool)> answered) {
    (void)confirm_text;
    (void)dismiss_text;
    (void)consequence;
    Confirmation(parent, title, text, std::move(answered));
  }
  // A dialog built by the caller (a form, a progress dialog); the presenter owns nothing of it.
  virtual void Open(QDialog* dialog) = 0;
};

// Message boxes, the presenter of the program.
std::unique_ptr<DialogPresenter> NewMessageBoxPresenter();

// The process-wide presenter: message boxes unless a test replaced it.
DialogPresenter& Presenter();
// Replaces the presenter (tests); returns the previous one.
std::unique_ptr<DialogPresenter> SetPresenter(std::unique_ptr<DialogPresenter> presenter);

// The error dialog of every window: the text with its first letter upper-cased, as the
// services write their messages in lower case.
QString ErrorDialogText(const QString& text);
void ShowError(QWidget* parent, const QString& text, std::function<void()> closed = {});
// Shows ReportedErrorText: the step and the Spanish sentence for its cause; what the person
// does not read goes to the log.
void ShowError(QWidget* parent, const base::Error& error, std::function<void()> closed = {});
void ShowInformation(QWidget* parent, const QString& title, const QString& text, std::function<void()> closed = {});
void ShowConfirmation(QWidget* parent, const QString& title, const QString& text, std::function<void(bool)> answered);
void ShowChoice(QWidget* parent, const QString& title, const QString& text, const QString& confirm_text,
                const QString& dismiss_text, Consequence consequence, std::function<void(bool)> answered);

}  // namespace sorlen::ui::components
