#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace sorlen::ui::components {

// How the dialogs ask the person for a file: the toolkit's file dialogs, window-modal and
// without blocking the caller. Tests install prompts that answer at once.
class FilePrompts {
 public:
  using Chosen = std::function<void(const std::optional<QString>& path)>;

  virtual ~FilePrompts() = default;

  // An existing file, any extension; nothing when the person cancels.
  virtual void Open(QWidget* parent, Chosen chosen) = 0;
  // Where to write a new file, proposing `proposed_name`; nothing when the person cancels. The
  // toolkit's dialog opens in the folder of the last file chosen to save (reports, statements
  // and RIDEs alike), at first in the person's documents folder, and adds the proposed name's
  // extension to a name typed without one.
  virtual void Save(QWidget* parent, const QString& proposed_name, Chosen chosen) = 0;
};

// The process-wide prompts: the toolkit's dialogs unless a test replaced them.
FilePrompts& Files();
// Replaces the prompts; returns the previous ones.
std::unique_ptr<FilePrompts> SetFilePrompts(std::unique_ptr<FilePrompts> prompts);

}  // namespace sorlen::ui::components
