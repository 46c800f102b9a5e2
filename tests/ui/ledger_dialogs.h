#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/category.h"
#include "ui/app_theme.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"
#include "ui/components/file_prompts.h"

// Helpers of the expense, filter, reconciliation and recurring-rule dialog tests.
namespace sorlen::testing {

// File dialogs that answer at once with the path the test set (nothing: cancelled).
class FakeFilePrompts : public ui::components::FilePrompts {
 public:
  std::optional<QString> open_answer;
  std::optional<QString> save_answer;
  QString proposed;  // the name the last save dialog proposed

  void Open(QWidget*, Chosen chosen) override { chosen(open_answer); }
  void Save(QWidget*, const QString& proposed_name, Chosen chosen) override {
    proposed = proposed_name;
    chosen(save_answer);
  }
};

// Installs fake file dialogs for one test.
class ScopedFilePrompts {
 public:
  ScopedFilePrompts() {
    auto owned = std::make_unique<FakeFilePrompts>();
    prompts_ = owned.get();
    previous_ = ui::components::SetFilePrompts(std::move(owned));
  }
  ~ScopedFilePrompts() { ui::components::SetFilePrompts(std::move(previous_)); }
  FakeFilePrompts* operator->() const { return prompts_; }

 private:
  FakeFilePrompts* prompts_;
  std::unique_ptr<ui::components::FilePrompts> previous_;
};

// A category picker that hands over the category the test chose, and remembers the type
// restriction of every opening.
struct FakeCategoryPicker {
  std::optional<domain::Category> answer;
  std::vector<std::optional<std::string>> types;

  ui::components::transaction::CategoryPicker Picker() {
    return [this](QWidget*, const std::optional<std::string>& type,
                  std::function<void(const domain::Category&)> chosen) {
      types.push_back(type);
      if (answer) chosen(*answer);
    };
  }
};

// The named child of a dialog; fails the test when it is missing.
template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent == nullptr ? nullptr : parent->findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The program's own theme, applied before a test builds its windows so that its pictures show
// what a person sees.
inline void UseProgramTheme() { ui::ApplyTheme(*qApp, ui::NewAppTheme(ui::kDarkVariant)); }

inline std::string ReadText(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  QFile file(QString::fromStdString(path.string()));
  if (file.open(QIODevice::WriteOnly)) file.write(text.data(), static_cast<qint64>(text.size()));
}

}  // namespace sorlen::testing
