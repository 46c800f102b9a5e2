#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "base/error.h"

namespace sorlen::ui::components {

class EntryDialog;

// A confirmed form, hidden while what it holds is checked and saved. A refusal brings the
// same form back, everything typed still in it; once the last handle is gone without a
// refusal (the save went through), the form is deleted. Refuse and Resume are called on the
// UI thread; the last handle may go anywhere.
class FormReturn : public std::enable_shared_from_this<FormReturn> {
 public:
  explicit FormReturn(EntryDialog* form);
  ~FormReturn();
  FormReturn(const FormReturn&) = delete;
  FormReturn& operator=(const FormReturn&) = delete;

  // Shows the error dialog over the form's parent; once it is dismissed, the form shows again
  // with `field` focused (the field that had the focus when it was confirmed, when null).
  void Refuse(const QString& text, QWidget* field = nullptr);
  void Refuse(const base::Error& error, QWidget* field = nullptr);
  // Shows the form again without a message: the person declined a question it led to.
  void Resume(QWidget* field = nullptr);

 private:
  EntryDialog* Form() const { return *form_; }

  // Looked at and released on the UI thread only: the guard is not safe to read while the form
  // is being deleted there.
  std::shared_ptr<QPointer<EntryDialog>> form_;
  std::atomic<bool> back_{false};
};

// The dialog in which a person types a record: Tab follows the layout, the first field takes
// the focus when it opens, Enter presses the default button while it is enabled, and Escape
// asks before discarding what was typed when the owner wants it to.
class EntryDialog : public QDialog {
  Q_OBJECT

 public:
  explicit EntryDialog(QWidget* parent);

  // Opens the dialog through the presenter; `closed` runs after either button, each time.
  void Present(std::function<void(bool confirmed)> closed);
  // As Present, for a form whose flow may refuse what it holds: `confirmed` runs after the
  // confirm button only, with the handle that brings the form back.
  void PresentForm(std::function<void(std::shared_ptr<FormReturn> back)> confirmed);

  // Escape and the window's close button ask first once the person changed a field.
  void AskBeforeDiscarding() { ask_before_discarding_ = true; }
  // Counts as typed data (a chosen customer, a line added): not every change is a keystroke.
  void MarkEdited() { edited_ = true; }
  bool Edited() const { return edited_; }
  // What was typed is stored: closing now discards nothing, until the next change.
  void MarkSaved() { edited_ = false; }
  // Content read in the background arrives after the dialog opened: its fields count as typed
  // data once edited, and its first field takes the focus as an opening form's would.
  void ContentArrived(QWidget* content);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class FormReturn;
  // Shows the form again through the presenter, `field` focused.
  void Reopen(QWidget* field);
  void WatchEdits();
  void WatchEditsIn(QWidget* part);
  void AskThenDiscard();

  bool ask_before_discarding_ = false;
  bool edited_ = false;
  bool watching_ = false;
  bool asking_ = false;
  QPointer<QWidget> focus_on_show_;
  std::weak_ptr<FormReturn> pending_;
};

}  // namespace sorlen::ui::components
