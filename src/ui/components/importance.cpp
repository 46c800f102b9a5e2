/*
 * Gives buttons a level that decides their colours and icon tint, and keeps that level in dynamic
 * properties on the button itself. SetImportance records it, sets a palette holding only the
 * level's roles and wraps the icon in an engine that tints it on request. After a theme change
 * ReapplyImportance renews the palettes alone, because the icon engine reads the application
 * palette each time it renders.
 */
#include "ui/components/importance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <utility>

namespace sorlen::ui::components {

namespace {

constexpr const char* kLevelProperty = "importance";
// The icon as the caller gave it, and the key of the tinted copy the button shows: a new level
// tints the original again instead of a tinted copy.
constexpr const char* kSourceIconProperty = "importanceSourceIcon";
constexpr const char* kShownIconProperty = "importanceShownIcon";

struct LevelColors {
  QColor button;
  QColor text;
};

// Lightness runs from 0 to 255, so a window colour at 127 counts as dark and one at 128 as light.
bool IsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

// White text on red and green, dark text on amber: each pair reads at 4.5:1 or better.
std::optional<LevelColors> ColorsOf(const QPalette& palette, Importance importance) {
  const bool dark = IsDark(palette);
  switch (importance) {
    case Importance::kHigh:
      return LevelColors{palette.color(QPalette::Active, QPalette::Highlight),
                         palette.color(QPalette::Active, QPalette::HighlightedText)};
    case Importance::kDanger:
      return LevelColors{dark ? QColor(0xd3, 0x2f, 0x2f) : QColor(0xc6, 0x28, 0x28), QColor(Qt::white)};
    case Importance::kSuccess:
      return LevelColors{dark ? QColor(0x2e, 0x7d, 0x32) : QColor(0x1b, 0x6e, 0x3a), QColor(Qt::white)};
    case Importance::kWarning:
      return LevelColors{dark ? QColor(0xf0, 0xb4, 0x29) : QColor(0xf5, 0xa5, 0x24), QColor(0x1d, 0x1d, 0x22)};
    case Importance::kLow:
    case Importance::kMedium:
      // No colours of their own: LevelRoles then returns a palette with no role set, and setting
      // that on a button clears the colours of an earlier level.
      return std::nullopt;
  }
  return std::nullopt;
}

// Only the level's roles: the rest keeps following the application palette.
QPalette LevelRoles(const QPalette& base, Importance importance) {
  // A default-constructed palette marks no role as set. Only the setColor calls below mark theirs,
  // and resolving takes the rest, the disabled group included, from the base palette.
  QPalette roles;
  if (const auto colors = ColorsOf(base, importance)) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      roles.setColor(group, QPalette::Button, colors->button);
      roles.setColor(group, QPalette::ButtonText, colors->text);
    }
  }
  return roles;
}

// Draws a one-colour mask of the icon, picking the colour from the theme applied at paint time.
bool IsPicture(const QImage& image) {
  // Counts fully opaque pixels; more than half of them make a picture. In a 16 by 16 image, 128
  // opaque pixels are still a glyph and 129 are a picture.
  qsizetype opaque = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
  }
  return opaque * 2 > static_cast<qsizetype>(image.width()) * image.height();
}

// Holds the untinted source icon and the level, never a finished colour. Both paint and pixmap go
// through scaledPixmap, where the tinting happens.
class TintedIconEngine final : public QIconEngine {
 public:
  TintedIconEngine(QIcon source, Importance importance) : source_(std::move(source)), importance_(importance) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // On a screen with ratio 2, a 16 by 16 rect asks the source for up to 32 by 32 pixels, which
    // keeps the icon sharp.
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // Taken in Normal mode even for a disabled button: a glyph keeps only its alpha, and Tint
    // picks the colour for the mode.
    QImage image = source_.pixmap(size, scale, QIcon::Normal, state).toImage();
    if (image.isNull()) return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A picture (a floppy disk, a printer) is no glyph: one colour would flatten it to a block.
    if (IsPicture(image)) return source_.pixmap(size, scale, mode, state);
    QPainter painter(&image);
    // SourceIn keeps the alpha already in the image and replaces the colour, so a half-transparent
    // edge pixel stays half transparent in the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), Tint(mode));
    // The painter has to let go of the image before it is moved into the pixmap.
    painter.end();
    return QPixmap::fromImage(std::move(image));
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return source_.actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return source_.availableSizes(mode, state);
  }
  bool isNull() override { return source_.isNull(); }
  QString key() const override { return QStringLiteral("SorlenImportance"); }
  QIconEngine* clone() const override { return new TintedIconEngine(source_, importance_); }

 private:
  QColor Tint(QIcon::Mode mode) const {
    const QPalette palette = QGuiApplication::palette();
    if (mode == QIcon::Disabled) return palette.color(QPalette::Disabled, QPalette::ButtonText);
    // Medium sets no text colour, so its icons get the palette's plain button text colour.
    return ImportancePalette(palette, importance_).color(QPalette::Active, QPalette::ButtonText);
  }

  QIcon source_;
  Importance importance_;
};

void ApplyColors(QAbstractButton* button, Importance importance) {
  // Starts from the application's palette for this kind of widget, not from the button's own,
  // which may still carry the previous level's colours.
  button->setPalette(LevelRoles(QApplication::palette(button), importance));
}

void ApplyIcon(QAbstractButton* button, Importance importance) {
  QIcon source = button->icon();
  const QVariant shown = button->property(kShownIconProperty);
  // An equal key means the button still shows the icon set here, so the original is fetched back.
  // A different key means the caller has set a new icon, which becomes the source.
  if (shown.isValid() && shown.toLongLong() == source.cacheKey()) {
    source = button->property(kSourceIconProperty).value<QIcon>();
  }
  // An icon added after this stays untinted until SetImportance runs again.
  if (source.isNull()) return;
  const QIcon icon = ImportanceIcon(source, importance);
  button->setProperty(kSourceIconProperty, QVariant::fromValue(source));
  button->setProperty(kShownIconProperty, icon.cacheKey());
  button->setIcon(icon);
}

}  // namespace

QPalette ImportancePalette(const QPalette& palette, Importance importance) {
  // The level's roles win; every role it leaves unset comes from the given palette.
  return LevelRoles(palette, importance).resolve(palette);
}

QIcon ImportanceIcon(const QIcon& icon, Importance importance) {
  if (icon.isNull() || importance == Importance::kLow) return icon;
  return QIcon(new TintedIconEngine(icon, importance));
}

void SetImportance(QAbstractButton* button, Importance importance) {
  button->setProperty(kLevelProperty, static_cast<int>(importance));
  ApplyColors(button, importance);
  ApplyIcon(button, importance);
  const bool flat = importance == Importance::kLow;
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    push->setFlat(flat);
    // Enter confirms a dialog's default button, not whichever button was styled last.
    push->setAutoDefault(false);
  }
  if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setAutoRaise(flat);
}

Importance ImportanceOf(const QAbstractButton* button) {
  const QVariant level = button->property(kLevelProperty);
  return level.isValid() ? static_cast<Importance>(level.toInt()) : Importance::kMedium;
}

void ReapplyImportance() {
  // The list includes hidden widgets, so a dialog kept for later gets the new colours too. Buttons
  // that never had a level are skipped.
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button != nullptr && button->property(kLevelProperty).isValid()) ApplyColors(button, ImportanceOf(button));
  }
}

}  // namespace sorlen::ui::components
