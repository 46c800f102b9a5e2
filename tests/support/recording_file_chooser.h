#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "ui/components/save_file_chooser.h"

namespace sorlen::testing {

// Stands in for the file-save dialog: records the proposed names and answers at once with the
// next queued path, or as a cancel when none is queued.
class RecordingFileChooser : public ui::components::SaveFileChooser {
 public:
  std::vector<QString> proposed;
  std::deque<QString> answers;

  void Choose(QWidget*, const QString& proposed_name, std::function<void(std::optional<QString>)> chosen) override {
    proposed.push_back(proposed_name);
    std::optional<QString> answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    chosen(answer);
  }
};

// Installs a recording chooser for one test and puts the previous one back afterwards.
class ScopedRecordingFileChooser {
 public:
  ScopedRecordingFileChooser() {
    auto owned = std::make_unique<RecordingFileChooser>();
    chooser_ = owned.get();
    previous_ = ui::components::SetFileChooser(std::move(owned));
  }
  ~ScopedRecordingFileChooser() { ui::components::SetFileChooser(std::move(previous_)); }
  RecordingFileChooser* operator->() const { return chooser_; }

 private:
  RecordingFileChooser* chooser_;
  std::unique_ptr<ui::components::SaveFileChooser> previous_;
};

}  // namespace sorlen::testing
