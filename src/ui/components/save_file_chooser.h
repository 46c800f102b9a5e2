#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace sorlen::ui::components {

// Asks the person where to write a file, without blocking the caller: `chosen` runs later
// with the path picked, or with nothing when the person cancelled. Nothing is written to
// the file here; the caller's work creates it by its path.
class SaveFileChooser {
 public:
  virtual ~SaveFileChooser() = default;

  // `proposed_name` is offered as the file name, in no particular folder and without a filter.
  virtual void Choose(QWidget* parent, const QString& proposed_name,
                      std::function<void(std::optional<QString> path)> chosen) = 0;
};

// The toolkit's save dialog, window-modal over the parent.
std::unique_ptr<SaveFileChooser> NewFileDialogChooser();

// The process-wide chooser: the toolkit's dialog unless a test replaced it.
SaveFileChooser& FileChooser();
// Replaces the chooser (tests); returns the previous one.
std::unique_ptr<SaveFileChooser> SetFileChooser(std::unique_ptr<SaveFileChooser> chooser);

}  // namespace sorlen::ui::components
