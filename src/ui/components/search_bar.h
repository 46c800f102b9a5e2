#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace sorlen::ui::components {

// The search field above the lists. It searches nothing itself: every change of the
// text, typed or set in code, goes straight to the owner's handler, with no debounce.
class SearchBar : public QWidget {
  Q_OBJECT

 public:
  using ChangeHandler = std::function<void(const QString& text)>;

  // Without a handler the bar is a plain entry.
  explicit SearchBar(ChangeHandler on_changed, QWidget* parent = nullptr);

  QLineEdit* Entry() const { return entry_; }
  QString Text() const;
  // Runs the handler as a keystroke would when the text differs; the same text runs nothing.
  void SetText(const QString& text);

 private:
  QLineEdit* entry_;
  ChangeHandler on_changed_;
};

}  // namespace sorlen::ui::components
