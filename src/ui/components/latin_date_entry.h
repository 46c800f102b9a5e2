#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "base/date.h"

class QDialog;
class QLineEdit;
class QToolButton;

namespace sorlen::ui::components {

// The business-date field of every form: DD/MM/YYYY typed by hand or picked in a
// calendar. The parsed day is kept beside the text, so callers never parse it again.
class LatinDateEntry : public QWidget {
  Q_OBJECT

 public:
  // The calendar opens over this widget's window().
  explicit LatinDateEntry(QWidget* parent = nullptr);

  // Forms read and write the text through the line edit itself.
  QLineEdit* Entry() const { return entry_; }
  // The day the text means; absent when the text is empty or is no date.
  std::optional<base::Date> Date() const { return date_; }
  // An empty text counts as valid: an optional date is not flagged here.
  bool IsValid() const;

  void SetText(const QString& text);
  // Shows the day as DD/MM/YYYY; a year outside 1-9999 does not fit that text and leaves no date.
  void SetDate(base::Date date);

  // The calendar opened by the button, while it exists.
  QDialog* CalendarDialog() const;

 signals:
  void dateChanged(std::optional<sorlen::base::Date> date);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Refresh();
  void ShowCalendar();
  void ShowValidity(bool valid);
  void Repolish();

  QLineEdit* entry_;
  QToolButton* button_;
  std::optional<base::Date> date_;
  QPointer<QDialog> calendar_;
};

}  // namespace sorlen::ui::components
