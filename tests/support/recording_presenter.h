#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/components/dialog_presenter.h"

namespace sorlen::testing {

// Stands in for the message boxes in widget tests: records what a person would have seen
// and answers at once, so no test waits on a dialog. Dialogs built by the program are shown
// without modality and kept for the test to fill in and press.
class RecordingPresenter : public ui::components::DialogPresenter {
 public:
  enum class Kind { kError, kInformation, kConfirmation };
  struct Seen {
    Kind kind;
    QString title;
    QString text;
    QString default_answer = {};  // of a question: the button Enter must press
  };

  std::vector<Seen> seen;
  std::vector<QPointer<QDialog>> opened;
  std::deque<bool> answers;  // for confirmations; yes when empty
  // Runs once, while the next confirmation is on screen and before it is answered: what
  // changes behind the person's back meanwhile.
  std::function<void()> while_asking;
  std::vector<std::pair<QString, QString>> choice_buttons;  // confirm and dismiss texts of each choice

  void Error(QWidget*, const QString& text, std::function<void()> closed) override {
    seen.push_back({Kind::kError, QStringLiteral("Error"), text});
    if (closed) closed();
  }
  void Information(QWidget*, const QString& title, const QString& text, std::function<void()> closed) override {
    seen.push_back({Kind::kInformation, title, text});
    if (closed) closed();
  }
  void Confirmation(QWidget*, const QString& title, const QString& text,
                    std::function<void(bool)> answered) override {
    Ask(title, text, QStringLiteral("No"), std::move(answered));  // it asks before what cannot be undone
  }
  void Choice(QWidget*, const QString& title, const QString& text, const QString& confirm_text,
              const QString& dismiss_text, ui::components::Consequence consequence,
              std::function<void(bool)> answered) override {
    choice_buttons.emplace_back(confirm_text, dismiss_text);
    Ask(title, text, SafeAnswer(consequence, confirm_text, dismiss_text), std::move(answered));
  }
  void Open(QDialog* dialog) override {
    opened.emplace_back(dialog);
    dialog->show();
  }

  // The texts of the error dialogs, in order.
  std::vector<QString> Errors() const {
    std::vector<QString> texts;
    for (const Seen& s : seen) {
      if (s.kind == Kind::kError) texts.push_back(s.text);
    }
    return texts;
  }
  // The newest dialog still open with the given object name, else null.
  template <typename T = QDialog>
  T* OpenDialog(const QString& object_name = {}) const {
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
      if (*it && (*it)->isVisible() && (object_name.isEmpty() || (*it)->objectName() == object_name)) {
        if (auto* typed = qobject_cast<T*>(it->data())) return typed;
      }
    }
    return nullptr;
  }

 private:
  // The answer Enter must give, as the tests state it apart from the program's own rule: the
  // dismiss answer of a question whose confirm answer cannot be undone, else the confirm answer.
  static QString SafeAnswer(ui::components::Consequence consequence, const QString& confirm_text,
                            const QString& dismiss_text) {
    return consequence == ui::components::Consequence::kIrreversible ? dismiss_text : confirm_text;
  }

  void Ask(const QString& title, const QString& text, const QString& default_answer,
           std::function<void(bool)> answered) {
    seen.push_back({Kind::kConfirmation, title, text, default_answer});
    if (auto meanwhile = std::exchange(while_asking, nullptr)) meanwhile();
    bool yes = true;
    if (!answers.empty()) {
      yes = answers.front();
      answers.pop_front();
    }
    if (answered) answered(yes);
  }
};

// Installs a recording presenter for one test and puts the previous one back afterwards.
class ScopedRecordingPresenter {
 public:
  ScopedRecordingPresenter() {
    auto owned = std::make_unique<RecordingPresenter>();
    presenter_ = owned.get();
    previous_ = ui::components::SetPresenter(std::move(owned));
  }
  ~ScopedRecordingPresenter() { ui::components::SetPresenter(std::move(previous_)); }
  RecordingPresenter* operator->() const { return presenter_; }
  RecordingPresenter& operator*() const { return *presenter_; }

 private:
  RecordingPresenter* presenter_;
  std::unique_ptr<ui::components::DialogPresenter> previous_;
};

}  // namespace sorlen::testing
