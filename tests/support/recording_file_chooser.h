#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "ui/components/file_prompts.h"

namespace sorlen::testing {

// Stands in for the file dialogs: records the names a save proposed and answers at once with the
// next queued path, or as a cancel when none is queued.
class RecordingFileChooser : public ui::components::FilePrompts {
 public:
  std::vector<QString> proposed;
  std::deque<QString> answers;

  void Open(QWidget*, Chosen chosen) override { chosen(Next()); }
  void Save(QWidget*, const QString& proposed_name, Chosen chosen) override {
    proposed.push_back(proposed_name);
    chosen(Next());
  }

 private:
  std::optional<QString> Next() {
    std::optional<QString> answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    return answer;
  }
};

// Installs a recording chooser for one test and puts the previous one back afterwards.
class ScopedRecordingFileChooser {
 public:
  ScopedRecordingFileChooser() {
    auto owned = std::make_unique<RecordingFileChooser>();
    chooser_ = owned.get();
    previous_ = ui::components::SetFilePrompts(std::move(owned));
  }
  ~ScopedRecordingFileChooser() { ui::components::SetFilePrompts(std::move(previous_)); }
  RecordingFileChooser* operator->() const { return chooser_; }

 private:
  RecordingFileChooser* chooser_;
  std::unique_ptr<ui::components::FilePrompts> previous_;
};

}  // namespace sorlen::testing
