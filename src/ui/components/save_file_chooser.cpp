/*
 * Holds the one process-wide chooser and its default, a save dialog that reports its result
 * through a callback once it finishes.
 */
#include "ui/components/save_file_chooser.h"

#include <QFileDialog>

#include "ui/components/dialog_presenter.h"

namespace sorlen::ui::components {

namespace {

class FileDialogChooser : public SaveFileChooser {
 public:
  void Choose(QWidget* parent, const QString& proposed_name,
              std::function<void(std::optional<QString>)> chosen) override {
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(proposed_name);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
      const QStringList files = dialog->selectedFiles();
      // The result is tested as well as the list, since a cancelled dialog can still have a
      // selected file.
      if (result == QDialog::Accepted && !files.isEmpty()) {
        chosen(files.front());
      } else {
        chosen(std::nullopt);
      }
    });
    Presenter().Open(dialog);
  }
};

// The default is built on first use, so even a first `SetFileChooser` call returns it.
std::unique_ptr<SaveFileChooser>& Current() {
  static std::unique_ptr<SaveFileChooser> chooser = NewFileDialogChooser();
  return chooser;
}

}  // namespace

std::unique_ptr<SaveFileChooser> NewFileDialogChooser() { return std::make_unique<FileDialogChooser>(); }

SaveFileChooser& FileChooser() { return *Current(); }

std::unique_ptr<SaveFileChooser> SetFileChooser(std::unique_ptr<SaveFileChooser> chooser) {
  // After the swap the parameter holds the previous chooser. Pass a non-null one: `FileChooser`
  // dereferences it unchecked.
  std::swap(Current(), chooser);
  return chooser;
}

}  // namespace sorlen::ui::components
