#include "ui/components/latin_date_entry.h"

#include <QByteArray>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <string_view>

#include "ui/components/drawn_icon.h"

namespace sorlen::ui::components {

namespace {

const char* const kInvalidMessage = "Fecha inválida: use el formato DD/MM/YYYY";

std::optional<base::Date> ParseText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return base::Date::ParseLatin(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QDate ToQDate(base::Date date) {
  return QDate(date.Year(), static_cast<int>(date.Month()), static_cast<int>(date.Day()));
}

// Windows and bare desktops have no icon theme, and no standard style icon shows a calendar.
void DrawCalendar(QPainter& painter) {
  const QColor ink = painter.pen().color();
  painter.setPen(QPen(ink, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(4, 6, 24, 22), 3, 3);
  painter.fillRect(QRectF(4, 6, 24, 6), ink);
  painter.drawLine(10, 3, 10, 8);
  painter.drawLine(22, 3, 22, 8);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) painter.fillRect(QRectF(8 + column * 5, 15 + row * 4, 3, 2), ink);
  }
}

}  // namespace

LatinDateEntry::LatinDateEntry(QWidget* parent)
    : QWidget(parent), entry_(new QLineEdit(this)), button_(new QToolButton(this)) {
  entry_->setPlaceholderText(QStringLiteral("DD/MM/YYYY"));
  entry_->setStyleSheet(QStringLiteral("QLineEdit[invalid=\"true\"] { border: 1px solid #d9534f; border-radius: 3px; }"));

  button_->setObjectName(QStringLiteral("calendarButton"));
  button_->setIcon(QIcon::fromTheme(QStringLiteral("x-office-calendar"), DrawnIcon(this, DrawCalendar)));
  button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button_->setToolTip(QStringLiteral("Seleccionar Fecha"));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(entry_, 1);
  layout->addWidget(button_);
  setFocusProxy(entry_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  connect(entry_, &QLineEdit::textChanged, this, &LatinDateEntry::Refresh);
  connect(button_, &QToolButton::clicked, this, &LatinDateEntry::ShowCalendar);
}

bool LatinDateEntry::IsValid() const { return entry_->text().isEmpty() || date_.has_value(); }

QDialog* LatinDateEntry::CalendarDialog() const { return calendar_; }

void LatinDateEntry::SetText(const QString& text) {
  entry_->setText(text);
  // Also when the text was already shown, or the entry's signals are blocked.
  Refresh();
}

void LatinDateEntry::SetDate(base::Date date) {
  // A calendar day carries no time of day or zone to keep: the text written decides.
  SetText(QString::fromStdString(date.ToLatin()));
}

void LatinDateEntry::Refresh() {
  const QString text = entry_->text();
  const std::optional<base::Date> parsed = ParseText(text);
  ShowValidity(text.isEmpty() || parsed.has_value());
  if (parsed == date_) return;
  date_ = parsed;
  emit dateChanged(date_);
}

void LatinDateEntry::ShowValidity(bool valid) {
  if (entry_->property("invalid").toBool() == !valid) return;
  entry_->setProperty("invalid", !valid);
  entry_->setToolTip(valid ? QString() : QString::fromUtf8(kInvalidMessage));
  // The style sheet sees a dynamic property only after a re-polish.
  Repolish();
}

void LatinDateEntry::Repolish() {
  entry_->style()->unpolish(entry_);
  entry_->style()->polish(entry_);
}

void LatinDateEntry::changeEvent(QEvent* event) {
  // The entry's style sheet keeps the palette it was polished with: a switch of theme would
  // leave it in the old colours.
  if (event->type() == QEvent::PaletteChange) Repolish();
  QWidget::changeEvent(event);
}

void LatinDateEntry::ShowCalendar() {
  if (calendar_) calendar_->reject();

  auto* dialog = new QDialog(window());
  dialog->setObjectName(QStringLiteral("calendarDialog"));
  dialog->setWindowTitle(QStringLiteral("Seleccionar Fecha"));

  auto* calendar = new QCalendarWidget(dialog);
  // Only four-digit years survive the trip through DD/MM/YYYY.
  calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
  QDate shown = date_ ? ToQDate(*date_) : QDate();
  // Year 0 reads as a day but has no page in the calendar.
  if (!shown.isValid()) shown = ToQDate(base::Date::Today());
  calendar->setSelectedDate(shown);
  calendar->setCurrentPage(shown.year(), shown.month());

  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);

  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(calendar);
  layout->addWidget(buttons);

  const auto pick = [this, dialog](QDate day) {
    // Styles that activate on a single click report one pick twice.
    if (!dialog->isVisible()) return;
    if (const auto picked = base::Date::FromYmd(day.year(), static_cast<unsigned>(day.month()),
                                                static_cast<unsigned>(day.day()))) {
      SetDate(*picked);
    }
    dialog->accept();
  };
  connect(calendar, &QCalendarWidget::clicked, this, pick);
  connect(calendar, &QCalendarWidget::activated, this, pick);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);

  calendar_ = dialog;
  dialog->open();
}

}  // namespace sorlen::ui::components
