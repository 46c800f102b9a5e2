/*
 * Asks for file paths through Qt's file dialogs, handed to Presenter() to show, and gives the
 * answer to a callback. Open and Save both start from NewFileDialog, which turns the dialog's
 * finished signal into a path or nullopt. The prompts object is process-wide and replaceable, and
 * it carries the last save folder from one call to the next.
 */
#include "ui/components/file_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/components/dialog_presenter.h"

namespace sorlen::ui::components {

namespace {

QFileDialog* NewFileDialog(QWidget* parent, FilePrompts::Chosen chosen) {
  auto* dialog = new QFileDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Qt's own dialog: it looks the same on every desktop and never blocks the caller.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // The dialog is the connection's context too, so the handler goes away with it. Accepting with
  // nothing selected counts as a cancel.
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) {
      chosen(files.front());
    } else {
      chosen(std::nullopt);
    }
  });
  return dialog;
}

class ToolkitFilePrompts : public FilePrompts {
 public:
  void Open(QWidget* parent, Chosen chosen) override {
    QFileDialog* dialog = NewFileDialog(parent, std::move(chosen));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    Presenter().Open(dialog);
  }

  // Opens where the person saved last; the first time in their documents folder.
  void Save(QWidget* parent, const QString& proposed_name, Chosen chosen) override {
    // The handler holds this, so the prompts object must outlive the dialog. A cancel leaves the
    // remembered folder as it was.
    QFileDialog* dialog = NewFileDialog(parent, [this, chosen = std::move(chosen)](const std::optional<QString>& path) {
      if (path) last_folder_ = QFileInfo(*path).absolutePath();
      chosen(path);
    });
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDirectory(SaveFolder());
    dialog->selectFile(proposed_name);
    // A name typed without its extension still gets the one of the file being written.
    dialog->setDefaultSuffix(QFileInfo(proposed_name).suffix());
    Presenter().Open(dialog);
  }

 private:
  QString SaveFolder() const {
    // The folder may have been removed since the last save, so it is checked each time.
    if (!last_folder_.isEmpty() && QFileInfo(last_folder_).isDir()) return last_folder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
  }

  QString last_folder_;
};

std::unique_ptr<FilePrompts>& Current() {
  static std::unique_ptr<FilePrompts> prompts = std::make_unique<ToolkitFilePrompts>();
  return prompts;
}

}  // namespace

FilePrompts& Files() { return *Current(); }

std::unique_ptr<FilePrompts> SetFilePrompts(std::unique_ptr<FilePrompts> prompts) {
  // After the swap the parameter holds the old prompts. The new ones must not be null, as Files()
  // dereferences them.
  std::swap(Current(), prompts);
  return prompts;
}

}  // namespace sorlen::ui::components
