#pragma once

#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace sorlen::application::uivalidators {
class UIValidator;
}

namespace sorlen::ui::components {

// A field's check: the message when the text fails, nothing when it passes.
using FieldCheck = std::function<std::optional<QString>(const QString& text)>;

// A field check over a validator's ordered checks.
FieldCheck CheckWith(const application::uivalidators::UIValidator& validator);

// The rows of a form, each with a line under its field. A checked field shows its failing
// message there once it has been edited and the focus has left it (and its hint, or nothing,
// once the text passes); `validityChanged` follows every change of the text. A disabled
// field is not checked: nobody can correct it.
class ValidatedForm : public QWidget {
  Q_OBJECT

 public:
  explicit ValidatedForm(QWidget* parent = nullptr);

  // `field` is a line edit, an editable combo box, a date entry (its text is checked), a select
  // of fixed choices (the chosen text is checked: none chosen is blank), or any other widget
  // (which gets no check).
  void AddRow(const QString& label, QWidget* field, FieldCheck check = {}, const QString& hint = {});
  // Shows or hides the row of `field`, its label included.
  void SetRowVisible(QWidget* field, bool visible);

  bool IsValid() const;
  // The message of the first failing field, in row order.
  std::optional<QString> FirstFailure() const;
  // Shows the state of every checked field, edited or not (a submit that found errors).
  void ShowAllMessages();
  // The line under the field of the given row (for tests and screenshots).
  QLabel* MessageLabel(QWidget* field) const;

 signals:
  void validityChanged(bool valid);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QWidget* field;
    QLineEdit* text;    // the editable text of the field, absent for other widgets
    QComboBox* choice;  // a select of fixed choices, absent for other widgets
    FieldCheck check;
    QString hint;
    QLabel* message;
    bool edited = false;
    bool left = false;
  };

  std::optional<QString> Failure(const Row& row) const;
  std::optional<QString> CheckedText(const Row& row) const;
  void ShowMessage(Row& row, bool force);
  void TextChanged(int index);

  QFormLayout* layout_;
  QVector<Row> rows_;
  bool valid_ = true;
};

}  // namespace sorlen::ui::components
