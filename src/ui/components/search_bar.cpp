#include "ui/components/search_bar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <utility>

namespace sorlen::ui::components {

namespace {

// No standard style icon shows a magnifier, and bare desktops have no icon theme.
QIcon MagnifierIcon(const QPalette& palette) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette.color(QPalette::PlaceholderText), 3.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawEllipse(QRectF(5, 5, 16, 16));
  painter.drawLine(QPointF(19, 19), QPointF(27, 27));
  return QIcon(pixmap);
}

}  // namespace

SearchBar::SearchBar(ChangeHandler on_changed, QWidget* parent)
    : QWidget(parent), entry_(new QLineEdit(this)), on_changed_(std::move(on_changed)) {
  entry_->setPlaceholderText(QStringLiteral("Search..."));
  entry_->addAction(MagnifierIcon(palette()), QLineEdit::LeadingPosition);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(entry_);
  setFocusProxy(entry_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  // textChanged, not textEdited: text set in code must reach the owner like a keystroke.
  connect(entry_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (on_changed_) on_changed_(text);
  });
}

QString SearchBar::Text() const { return entry_->text(); }

void SearchBar::SetText(const QString& text) { entry_->setText(text); }

}  // namespace sorlen::ui::components
