/*
 * Defines the light and dark looks and applies them to the whole application. Each Swatch becomes
 * a QPalette inside an AppTheme; NewAppTheme creates at most one theme per variant and hands out
 * references to it. ApplyTheme publishes the chosen theme in currentTheme, then sets palette and
 * font, and GetCurrentVariant reads that pointer back. Creation is guarded by a mutex, while the
 * current theme is an atomic pointer that painting code can read without waiting.
 */
#include "ui/app_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "ui/components/importance.h"
#include "ui/components/message_colors.h"
#include "ui/framed_style.h"

namespace sorlen::ui {

namespace {

// One variant's colours. Text colours keep at least 4.5:1 against the colour they sit on; disabled
// text stays readable (about 3:1) so a greyed-out form can still be read.
struct Swatch {
  // The two tables below name these fields in designated initialisers, which C++ requires in
  // declaration order. A field added here but not there would be left as an invalid QColor.
  QColor window, window_text, base, alternate_base, tooltip_base, tooltip_text, placeholder;
  QColor button, button_text, bright_text, light, midlight, mid, dark, shadow;
  QColor highlight, highlighted_text, link, link_visited;
  QColor disabled_text, disabled_button, disabled_base, disabled_highlight, disabled_highlighted_text;
};

// Input areas (base, 0x17) are darker than the window (0x1f) and buttons (0x2c) lighter, which
// keeps the three apart.
const Swatch kDark{
    .window = QColor(0x1f, 0x1f, 0x24),
    .window_text = QColor(0xe8, 0xe8, 0xed),
    .base = QColor(0x17, 0x17, 0x1b),
    .alternate_base = QColor(0x26, 0x26, 0x2c),
    .tooltip_base = QColor(0x2d, 0x2d, 0x34),
    .tooltip_text = QColor(0xf0, 0xf0, 0xf4),
    .placeholder = QColor(0x8e, 0x8e, 0x98),
    .button = QColor(0x2c, 0x2c, 0x33),
    .button_text = QColor(0xe8, 0xe8, 0xed),
    .bright_text = QColor(0xff, 0xff, 0xff),
    .light = QColor(0x3d, 0x3d, 0x46),
    .midlight = QColor(0x34, 0x34, 0x3c),
    .mid = QColor(0x27, 0x27, 0x2d),
    .dark = QColor(0x12, 0x12, 0x15),
    .shadow = QColor(0x00, 0x00, 0x00),
    .highlight = QColor(0x2f, 0x6f, 0xd6),
    .highlighted_text = QColor(0xff, 0xff, 0xff),
    .link = QColor(0x6a, 0xa8, 0xff),
    .link_visited = QColor(0xb3, 0x9d, 0xff),
    .disabled_text = QColor(0x7c, 0x7c, 0x86),
    .disabled_button = QColor(0x26, 0x26, 0x2b),
    .disabled_base = QColor(0x1c, 0x1c, 0x20),
    .disabled_highlight = QColor(0x3a, 0x3a, 0x42),
    .disabled_highlighted_text = QColor(0xa0, 0xa0, 0xa9),
};

// The steps run the other way here: base is pure white above a 0xf5 window, and buttons are darker
// than both.
const Swatch kLight{
    .window = QColor(0xf5, 0xf5, 0xf7),
    .window_text = QColor(0x1d, 0x1d, 0x22),
    .base = QColor(0xff, 0xff, 0xff),
    .alternate_base = QColor(0xef, 0xef, 0xf3),
    .tooltip_base = QColor(0xff, 0xff, 0xff),
    .tooltip_text = QColor(0x1d, 0x1d, 0x22),
    .placeholder = QColor(0x74, 0x74, 0x7e),
    .button = QColor(0xe9, 0xe9, 0xee),
    .button_text = QColor(0x1d, 0x1d, 0x22),
    .bright_text = QColor(0xff, 0xff, 0xff),
    .light = QColor(0xff, 0xff, 0xff),
    .midlight = QColor(0xf0, 0xf0, 0xf3),
    .mid = QColor(0xc4, 0xc4, 0xcc),
    .dark = QColor(0xa0, 0xa0, 0xaa),
    .shadow = QColor(0x5c, 0x5c, 0x66),
    .highlight = QColor(0x25, 0x63, 0xd0),
    .highlighted_text = QColor(0xff, 0xff, 0xff),
    .link = QColor(0x1a, 0x5f, 0xc8),
    .link_visited = QColor(0x6b, 0x3f, 0xc0),
    .disabled_text = QColor(0x80, 0x80, 0x8a),
    .disabled_button = QColor(0xee, 0xee, 0xf1),
    .disabled_base = QColor(0xf0, 0xf0, 0xf2),
    .disabled_highlight = QColor(0xc8, 0xc8, 0xd0),
    .disabled_highlighted_text = QColor(0x5c, 0x5c, 0x66),
};

// Any value other than kLightVariant means dark, the same rule as in the constructor and
// NewAppTheme.
const Swatch& SwatchOf(int variant) { return variant == kLightVariant ? kLight : kDark; }

// Fills the palette in two passes, general colours first and disabled exceptions after.
QPalette PaletteOf(const Swatch& s) {
  QPalette palette;
  const std::pair<QPalette::ColorRole, QColor> every_group[] = {
      {QPalette::Window, s.window},
      {QPalette::WindowText, s.window_text},
      {QPalette::Base, s.base},
      {QPalette::AlternateBase, s.alternate_base},
      {QPalette::ToolTipBase, s.tooltip_base},
      {QPalette::ToolTipText, s.tooltip_text},
      {QPalette::PlaceholderText, s.placeholder},
      {QPalette::Text, s.window_text},
      {QPalette::Button, s.button},
      {QPalette::ButtonText, s.button_text},
      {QPalette::BrightText, s.bright_text},
      {QPalette::Light, s.light},
      {QPalette::Midlight, s.midlight},
      {QPalette::Mid, s.mid},
      {QPalette::Dark, s.dark},
      {QPalette::Shadow, s.shadow},
      {QPalette::Highlight, s.highlight},
      {QPalette::HighlightedText, s.highlighted_text},
      {QPalette::Link, s.link},
      {QPalette::LinkVisited, s.link_visited},
  };
  // setColor without a group writes the active, inactive and disabled groups alike, so this must
  // come before the disabled pass or it would overwrite it.
  for (const auto& [role, color] : every_group) palette.setColor(role, color);
  // Roles not listed here, such as Window and Link, look the same in disabled widgets. Placeholder
  // text shares the colour of other disabled text.
  const std::pair<QPalette::ColorRole, QColor> disabled[] = {
      {QPalette::WindowText, s.disabled_text},
      {QPalette::Text, s.disabled_text},
      {QPalette::ButtonText, s.disabled_text},
      {QPalette::PlaceholderText, s.disabled_text},
      {QPalette::Button, s.disabled_button},
      {QPalette::Base, s.disabled_base},
      {QPalette::Highlight, s.disabled_highlight},
      {QPalette::HighlightedText, s.disabled_highlighted_text},
  };
  for (const auto& [role, color] : disabled) palette.setColor(QPalette::Disabled, role, color);
  return palette;
}

// Guards the creation of the two themes below, not currentTheme.
std::mutex themeLock;
// Filled on first request and not replaced afterwards, so references from NewAppTheme and the
// pointer in currentTheme stay valid while the program runs.
std::unique_ptr<AppTheme> darkTheme;
std::unique_ptr<AppTheme> lightTheme;

// Read at paint time by theme-aware icons, so reads must not lock.
std::atomic<const AppTheme*> currentTheme{nullptr};

// Keeps the platform's interface font but fixes its height in pixels, overriding the size chosen
// in the system.
QFont SizedFont(int pixels) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

// The palette is built from the already normalised variant_, so variant_ must be declared before
// palette_ in the class: members are initialised in declaration order.
AppTheme::AppTheme(int variant)
    : variant_(variant == kLightVariant ? kLightVariant : kDarkVariant), palette_(PaletteOf(SwatchOf(variant_))) {}

QColor AppTheme::Color(QPalette::ColorRole role, QPalette::ColorGroup group) const {
  return palette_.color(group, role);
}

// Knows two names; any other gets the system font's size instead of an error.
int AppTheme::Size(QStringView name) const {
  if (name == u"text") return kTextSize;
  if (name == u"headingText") return kHeadingTextSize;
  // Goes through QFontInfo because QFont::pixelSize() returns -1 for a font whose size was set in
  // points.
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pixelSize();
}

QFont AppTheme::Font() const { return SizedFont(kTextSize); }

QFont AppTheme::HeadingFont() const {
  QFont font = SizedFont(kHeadingTextSize);
  font.setWeight(QFont::DemiBold);
  return font;
}

// These three use the theme's own palette, not the application's, so they are right even for a
// theme that is not applied.
QColor AppTheme::ErrorColor() const { return components::ErrorColor(palette_); }
QColor AppTheme::WarningColor() const { return components::WarningColor(palette_); }
QColor AppTheme::SuccessColor() const { return components::SuccessColor(palette_); }

// Repeated calls with the same variant return the same object. The lock covers both the test and
// the creation, so two threads can't each build one.
const AppTheme& NewAppTheme(int variant) {
  std::lock_guard lock(themeLock);
  std::unique_ptr<AppTheme>& theme = variant == kLightVariant ? lightTheme : darkTheme;
  if (!theme) theme = std::make_unique<AppTheme>(variant);
  return *theme;
}

// Keeps the address of theme, not a copy, so the theme must outlive its use as the current one;
// those from NewAppTheme do. Call it on the GUI thread, as it changes application-wide style,
// palette and font.
void ApplyTheme(QApplication& app, const AppTheme& theme) {
  // Switching the style rebuilds every widget's look; only the first call needs it.
  if (qobject_cast<FramedStyle*>(app.style()) == nullptr) QApplication::setStyle(new FramedStyle);
  // Set before the palette: the palette change repaints, and icons read the variant while painting.
  currentTheme.store(&theme);
  QApplication::setPalette(theme.Palette());
  // A button's own level colours were taken from the previous palette.
  components::ReapplyImportance();
  QApplication::setFont(theme.Font());
}

// Until ApplyTheme has run the pointer is null, and the variant is judged from the application's
// present palette.
int GetCurrentVariant() {
  if (const AppTheme* theme = currentTheme.load()) return theme->Variant();
  return VariantOf(QGuiApplication::palette());
}

int VariantOf(const QPalette& palette) {
  // Lightness runs from 0 to 255, so the cut is at the middle. The dark window colour has about 33
  // and the light one about 246, which puts both built-in palettes well clear of it.
  return palette.color(QPalette::Window).lightness() > 127 ? kLightVariant : kDarkVariant;
}

}  // namespace sorlen::ui
