#include "ui/components/validated_form.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "application/uivalidators/ui_validator.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/message_colors.h"

namespace sorlen::ui::components {

FieldCheck CheckWith(const application::uivalidators::UIValidator& validator) {
  return [validator](const QString& text) -> std::optional<QString> {
    const QByteArray utf8 = text.toUtf8();
    auto checked = validator.Validate(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    if (checked) return std::nullopt;
    return QString::fromStdString(checked.error().Message());
  };
}

ValidatedForm::ValidatedForm(QWidget* parent) : QWidget(parent), layout_(new QFormLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  layout_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ValidatedForm::AddRow(const QString& label, QWidget* field, FieldCheck check, const QString& hint) {
  QLineEdit* text = qobject_cast<QLineEdit*>(field);
  QComboBox* choice = nullptr;
  if (auto* combo = qobject_cast<QComboBox*>(field)) {
    if (combo->isEditable()) {
      text = combo->lineEdit();
    } else {
      choice = combo;
    }
  }
  if (auto* date = qobject_cast<LatinDateEntry*>(field)) text = date->Entry();

  auto* cell = new QWidget(this);
  auto* box = new QVBoxLayout(cell);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  box->addWidget(field);
  auto* message = new QLabel(hint, cell);
  message->setWordWrap(true);
  // The line of a field that may get a message is there from the start, so the rows below
  // never move under the pointer while the person types.
  const bool reserved = (text != nullptr && check) || !hint.isEmpty();
  message->setVisible(reserved);
  if (reserved) message->setMinimumHeight(message->fontMetrics().lineSpacing());
  StyleAsHint(message);
  box->addWidget(message);
  QLabel* caption = nullptr;
  if (!label.isEmpty()) {
    caption = new QLabel(label, this);
    caption->setBuddy(field);
    // The form centres a label in up to 7/4 of its own height: over a field with its message
    // line below, it would sit lower than the field's text.
    if (reserved) caption->setMaximumHeight(field->sizeHint().height());
  }
  layout_->addRow(caption, cell);

  rows_.push_back(Row{field, text, choice, std::move(check), hint, message});
  const int index = static_cast<int>(rows_.size()) - 1;
  if (text != nullptr && rows_.back().check) {
    connect(text, &QLineEdit::textEdited, this, [this, index] { rows_[index].edited = true; });
    connect(text, &QLineEdit::textChanged, this, [this, index] { TextChanged(index); });
    text->installEventFilter(this);
  }
  // A choice cannot be typed wrong, only left unmade: it holds the form back without a message.
  if (choice != nullptr && rows_.back().check) {
    connect(choice, &QComboBox::currentTextChanged, this, [this, index] { TextChanged(index); });
  }
  // A new row may change the verdict: a form is checked once as soon as it is built.
  TextChanged(index);
}

void ValidatedForm::SetRowVisible(QWidget* field, bool visible) {
  for (const Row& row : rows_) {
    if (row.field == field) layout_->setRowVisible(row.field->parentWidget(), visible);
  }
}

bool ValidatedForm::IsValid() const { return !FirstFailure().has_value(); }

std::optional<QString> ValidatedForm::FirstFailure() const {
  for (const Row& row : rows_) {
    if (auto failure = Failure(row)) return failure;
  }
  return std::nullopt;
}

void ValidatedForm::ShowAllMessages() {
  for (Row& row : rows_) ShowMessage(row, true);
}

QLabel* ValidatedForm::MessageLabel(QWidget* field) const {
  for (const Row& row : rows_) {
    if (row.field == field) return row.message;
  }
  return nullptr;
}

bool ValidatedForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (Row& row : rows_) {
      if (row.text == watched) {
        row.left = true;
        ShowMessage(row, false);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

std::optional<QString> ValidatedForm::Failure(const Row& row) const {
  // A field the person cannot change (a stored identification) holds no form back.
  if (!row.check || !row.field->isEnabledTo(this)) return std::nullopt;
  const std::optional<QString> text = CheckedText(row);
  return text ? row.check(*text) : std::nullopt;
}

std::optional<QString> ValidatedForm::CheckedText(const Row& row) const {
  if (row.text != nullptr) return row.text->text();
  if (row.choice != nullptr) return row.choice->currentText();
  return std::nullopt;
}

void ValidatedForm::ShowMessage(Row& row, bool force) {
  if (row.text == nullptr || !row.check) return;
  if (!force && !(row.edited && row.left)) return;
  if (auto failure = Failure(row)) {
    row.message->setText(*failure);
    StyleAsError(row.message);
  } else {
    row.message->setText(row.hint);
    StyleAsHint(row.message);
  }
}

void ValidatedForm::TextChanged(int index) {
  ShowMessage(rows_[index], false);
  const bool valid = IsValid();
  if (valid != valid_) {
    valid_ = valid;
    emit validityChanged(valid);
  }
}

}  // namespace sorlen::ui::components
