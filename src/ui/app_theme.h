#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringView>

class QApplication;

namespace sorlen::ui {

inline constexpr int kDarkVariant = 0;
inline constexpr int kLightVariant = 1;

inline constexpr int kTextSize = 15;
inline constexpr int kHeadingTextSize = 24;

// The look of the whole program: Fusion pinned to one variant, with our own palette and two
// text sizes. Every other question goes to Qt's defaults.
class AppTheme {
 public:
  explicit AppTheme(int variant);

  // kDarkVariant or kLightVariant; never changes.
  int Variant() const { return variant_; }
  const QPalette& Palette() const { return palette_; }

  // The colour of this theme's own variant, whatever the application shows at the moment.
  QColor Color(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) const;
  // kTextSize for "text", kHeadingTextSize for "headingText", the platform's default text size in
  // pixels for any other name.
  int Size(QStringView name) const;

  // The application font: the platform's family at kTextSize pixels.
  QFont Font() const;
  QFont HeadingFont() const;

  // Message colours that read on this variant's window and base colours.
  QColor ErrorColor() const;
  QColor WarningColor() const;
  QColor SuccessColor() const;

 private:
  int variant_;
  QPalette palette_;
};

// The one theme of that variant, created on first request from any thread: 1 gives the light
// theme, every other value the dark one.
const AppTheme& NewAppTheme(int variant);

// Makes `theme` the application's theme: the Fusion style, its palette and font. Widgets repaint,
// and theme-aware icons follow on that repaint. UI thread only.
void ApplyTheme(QApplication& app, const AppTheme& theme);

// The variant of the applied theme; before any, the one the application palette suggests.
int GetCurrentVariant();

// Light when the window colour is light (lightness above 127), otherwise dark.
int VariantOf(const QPalette& palette);

}  // namespace sorlen::ui
