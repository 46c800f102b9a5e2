/*
 * Carries a form from opening to its end: shown through the presenter, hidden when confirmed, then
 * shown again or deleted. Present and PresentForm listen for the finished signal and make a new
 * FormReturn at each confirmation; its holders call Refuse or Resume, which lead to Reopen, or
 * drop it and let the form go. On showing, showEvent sets the focus and starts the watch for
 * edits, and the resulting flag decides whether Escape or closing asks first.
 */
#include "ui/components/entry_dialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>

#include "ui/components/dialog_presenter.h"
#include "ui/components/keyboard_order.h"

namespace sorlen::ui::components {

FormReturn::FormReturn(EntryDialog* form) : form_(std::make_shared<QPointer<EntryDialog>>(form)) {}

FormReturn::~FormReturn() {
  // The last handle may go on a worker that ran the save: the guard is handed to the UI thread
  // unread and released there, and a form that was not brought back goes there too.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [form = std::move(form_), finished = !back_] {
        // A form brought back is left alone here: its next dismissal deletes it through the
        // constructor's handler, and its next confirmation makes a new handle.
        if (finished && *form) (*form)->deleteLater();
      },
      Qt::QueuedConnection);
}

void FormReturn::Refuse(const QString& text, QWidget* field) {
  back_ = true;
  QWidget* parent = Form() != nullptr ? Form()->parentWidget() : nullptr;
  // The callback holds this handle, so the form stays available until the error is dismissed.
  ShowError(parent, text, [self = shared_from_this(), field = QPointer<QWidget>(field)] {
    if (self->Form() != nullptr) self->Form()->Reopen(field);
  });
}

void FormReturn::Refuse(const base::Error& error, QWidget* field) {
  Refuse(ReportedErrorText(error), field);
}

void FormReturn::Resume(QWidget* field) {
  back_ = true;
  if (Form() != nullptr) Form()->Reopen(field);
}

EntryDialog::EntryDialog(QWidget* parent) : QDialog(parent) {
  // A confirmed form lives on while its flow holds a FormReturn; a dismissed one goes now.
  connect(this, &QDialog::finished, this, [this](int result) {
    // deleteLater waits for the event loop, so finished handlers connected after this one still
    // run on a live form.
    if (result != QDialog::Accepted) deleteLater();
  });
}

void EntryDialog::Present(std::function<void(bool confirmed)> closed) {
  connect(this, &QDialog::finished, this, [this, closed = std::move(closed)](int result) {
    const bool confirmed = result == QDialog::Accepted;
    // Held only for this call: without a refusal path the form goes once `closed` is done.
    std::shared_ptr<FormReturn> back = confirmed ? std::make_shared<FormReturn>(this) : nullptr;
    if (closed) closed(confirmed);
  });
  Presenter().Open(this);
}

void EntryDialog::PresentForm(std::function<void(std::shared_ptr<FormReturn> back)> confirmed) {
  // The connection stays for later rounds: a form refused once and confirmed again runs
  // `confirmed` twice, each time with a new handle.
  connect(this, &QDialog::finished, this, [this, confirmed = std::move(confirmed)](int result) {
    if (result != QDialog::Accepted || !confirmed) return;
    auto back = std::make_shared<FormReturn>(this);
    confirmed(std::move(back));
  });
  Presenter().Open(this);
}

void EntryDialog::Reopen(QWidget* field) {
  // Set before opening, since showEvent takes its target from here and clears it.
  focus_on_show_ = field != nullptr ? field : focusWidget();
  Presenter().Open(this);
}

void EntryDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FollowVisualOrder(this);
  QWidget* target = focus_on_show_ ? FocusableIn(focus_on_show_) : FirstField(this);
  focus_on_show_ = nullptr;
  WatchEdits();
  if (target == nullptr) return;
  RevealInTabs(target);
  target->setFocus(Qt::OtherFocusReason);
}

void EntryDialog::WatchEdits() {
  // Later showings keep the flag and the connections, so a refused form still counts as edited
  // when it returns.
  if (watching_) return;
  watching_ = true;
  // From the first showing on: what the owner filled in before is no typed data.
  edited_ = false;
  WatchEditsIn(this);
}

void EntryDialog::WatchEditsIn(QWidget* part) {
  const auto edited = [this] { edited_ = true; };
  for (auto* entry : part->findChildren<QLineEdit*>()) connect(entry, &QLineEdit::textEdited, this, edited);
  // QPlainTextEdit has no signal for typing alone, so text set by code counts as an edit here,
  // unlike in the line edits.
  for (auto* text : part->findChildren<QPlainTextEdit*>()) connect(text, &QPlainTextEdit::textChanged, this, edited);
  for (auto* select : part->findChildren<QComboBox*>()) connect(select, &QComboBox::activated, this, edited);
  for (auto* button : part->findChildren<QAbstractButton*>()) {
    if (button->isCheckable()) connect(button, &QAbstractButton::clicked, this, edited);
  }
}

void EntryDialog::ContentArrived(QWidget* content) {
  WatchEditsIn(content);
  FollowVisualOrder(this);
  QWidget* first = FirstField(content);
  if (first == nullptr) return;
  RevealInTabs(first);
  first->setFocus(Qt::OtherFocusReason);
}

void EntryDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && ask_before_discarding_ && edited_) {
    AskThenDiscard();
    return;
  }
  QDialog::keyPressEvent(event);
}

void EntryDialog::closeEvent(QCloseEvent* event) {
  // A hidden form closes without a question, even when edited.
  if (ask_before_discarding_ && edited_ && isVisible()) {
    event->ignore();
    AskThenDiscard();
    return;
  }
  QDialog::closeEvent(event);
}

void EntryDialog::AskThenDiscard() {
  // A second Escape or close while the question is open adds no second one.
  if (asking_) return;
  asking_ = true;
  QPointer<EntryDialog> self = this;
  ShowChoice(this, QStringLiteral("Descartar Datos"),
             QStringLiteral("El formulario tiene datos sin guardar. ¿Desea descartarlos?"),
             QStringLiteral("Descartar"), QStringLiteral("Seguir Editando"), Consequence::kIrreversible,
             [self](bool discard) {
               // The form may be destroyed before the answer. Discarding rejects it, and the
               // constructor's handler then deletes it.
               if (!self) return;
               self->asking_ = false;
               if (discard) self->reject();
             });
}

}  // namespace sorlen::ui::components
