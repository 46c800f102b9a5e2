/*
 * Checks the two themes, their colours and sizes, and what applying one does to the application.
 * Themes are compared by address, because a variant must give the same shared object on each
 * request. Applying a theme changes the palette, style and font of the whole process and nothing
 * here restores them, so a test that depends on the current theme applies its own first.
 */
#include "ui/app_theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProxyStyle>
#include <QStyle>
#include <string>
#include <thread>
#include <vector>

#include "support/contrast.h"

namespace sorlen::ui {
namespace {

// The application object must exist before a test calls this, since the pointer is dereferenced
// unchecked.
QApplication& App() { return *qApp; }

using testing::Contrast;

TEST(NewAppThemeTest, OneThemePerVariant) {
  const AppTheme& dark = NewAppTheme(kDarkVariant);
  const AppTheme& light = NewAppTheme(kLightVariant);
  EXPECT_NE(&dark, &light);
  struct Case {
    int variant;
    const AppTheme* want;
  };
  // Each known variant is asked for twice to show that the object is reused. Only 1 gives the
  // light theme; numbers such as 7, -1 and 2 fall back to dark, and the theme then reports the
  // dark variant, not the number asked for.
  const Case cases[] = {{0, &dark}, {0, &dark}, {1, &light}, {1, &light}, {7, &dark}, {-1, &dark}, {2, &dark}};
  for (const auto& c : cases) {
    const AppTheme& got = NewAppTheme(c.variant);
    EXPECT_EQ(&got, c.want) << c.variant;
    EXPECT_EQ(got.Variant(), c.want == &light ? kLightVariant : kDarkVariant) << c.variant;
  }
}

TEST(NewAppThemeTest, ConcurrentFirstRequestsShareOneTheme) {
  // Sized up front so that each thread writes only its own element; no lock is needed and no
  // element moves while threads run.
  std::vector<const AppTheme*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Even threads ask for 3, an unknown variant that must end at the same dark object as the
    // proper request; odd ones ask for light.
    threads.emplace_back([&seen, i] { seen[i] = &NewAppTheme(i % 2 == 0 ? 3 : kLightVariant); });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], i % 2 == 0 ? &NewAppTheme(kDarkVariant) : &NewAppTheme(kLightVariant)) << i;
  }
}

TEST(AppThemeTest, ColourIsTheThemesOwnWhateverTheApplicationShows) {
  const AppTheme& dark = NewAppTheme(kDarkVariant);
  const AppTheme& light = NewAppTheme(kLightVariant);
  // Light is applied on purpose, so that a dark theme reading its colours from the application
  // would be caught.
  ApplyTheme(App(), light);
  EXPECT_EQ(dark.Color(QPalette::Window), QColor(0x1f, 0x1f, 0x24));
  EXPECT_EQ(light.Color(QPalette::Window), QColor(0xf5, 0xf5, 0xf7));
  for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
                    QPalette::ButtonText, QPalette::ToolTipBase, QPalette::PlaceholderText, QPalette::Link}) {
    EXPECT_EQ(dark.Color(role), dark.Palette().color(QPalette::Active, role)) << role;
    EXPECT_NE(dark.Color(role), light.Color(role)) << role;
    EXPECT_EQ(QApplication::palette().color(role), light.Color(role)) << role;
  }
  // Color takes the role first and the group second, while QPalette takes them the other way
  // round.
  EXPECT_EQ(dark.Color(QPalette::Text, QPalette::Disabled), dark.Palette().color(QPalette::Disabled, QPalette::Text));
}

// Text must read on what it sits on, in both variants; disabled and placeholder text may be
// quieter but not vanish.
TEST(AppThemeTest, TextContrastsWithItsBackground) {
  struct Pair {
    const char* what;
    QPalette::ColorGroup group;
    QPalette::ColorRole text;
    QPalette::ColorRole background;
    double minimum;
  };
  // The last number is the lowest contrast ratio accepted for the pair. Both colours are taken
  // from the same group, so disabled text is measured against the disabled background.
  const Pair pairs[] = {
      {"window text", QPalette::Active, QPalette::WindowText, QPalette::Window, 7},
      {"field text", QPalette::Active, QPalette::Text, QPalette::Base, 7},
      {"button text", QPalette::Active, QPalette::ButtonText, QPalette::Button, 7},
      {"selection", QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, 4.5},
      {"tooltip", QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, 7},
      {"link on field", QPalette::Active, QPalette::Link, QPalette::Base, 4.5},
      {"link on window", QPalette::Active, QPalette::Link, QPalette::Window, 4.5},
      {"placeholder", QPalette::Active, QPalette::PlaceholderText, QPalette::Base, 4.5},
      {"disabled window text", QPalette::Disabled, QPalette::WindowText, QPalette::Window, 3},
      {"disabled field text", QPalette::Disabled, QPalette::Text, QPalette::Base, 3},
      {"disabled button text", QPalette::Disabled, QPalette::ButtonText, QPalette::Button, 3},
  };
  for (int variant : {kDarkVariant, kLightVariant}) {
    const AppTheme& theme = NewAppTheme(variant);
    for (const auto& p : pairs) {
      EXPECT_GE(Contrast(theme.Color(p.text, p.group), theme.Color(p.background, p.group)), p.minimum)
          << p.what << " in variant " << variant;
    }
    // Messages can appear on the window or next to text in a field, so each colour must be
    // readable on both backgrounds.
    for (const QColor& message : {theme.ErrorColor(), theme.WarningColor(), theme.SuccessColor()}) {
      const std::string what = message.name().toStdString() + " in variant " + std::to_string(variant);
      EXPECT_GE(Contrast(message, theme.Color(QPalette::Window)), 4.5) << what;
      EXPECT_GE(Contrast(message, theme.Color(QPalette::Base)), 4.5) << what;
    }
  }
}

TEST(AppThemeTest, Sizes) {
  // The system font may be set in points, for which QFont gives no pixel size; QFontInfo reports
  // the size really in use.
  const int platform = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pixelSize();
  ASSERT_GT(platform, 0);
  struct Case {
    const char16_t* name;
    int want;
  };
  // Names are matched exactly: "text" gives 15, while "Text", the empty name and unknown names
  // give the platform's size.
  const Case cases[] = {{u"text", 15}, {u"headingText", 24}, {u"", platform}, {u"Text", platform},
                        {u"padding", platform}, {u"subHeadingText", platform}};
  for (int variant : {kDarkVariant, kLightVariant}) {
    for (const auto& c : cases) {
      EXPECT_EQ(NewAppTheme(variant).Size(c.name), c.want) << QString::fromUtf16(c.name).toStdString();
    }
  }
  EXPECT_EQ(NewAppTheme(kDarkVariant).Font().pixelSize(), kTextSize);
  EXPECT_EQ(NewAppTheme(kDarkVariant).HeadingFont().pixelSize(), kHeadingTextSize);
}

TEST(ApplyThemeTest, CurrentVariantFollowsTheAppliedTheme) {
  // Dark comes twice in a row so that applying the theme already in force is covered too.
  for (int variant : {kLightVariant, kDarkVariant, kDarkVariant, kLightVariant}) {
    const AppTheme& theme = NewAppTheme(variant);
    ApplyTheme(App(), theme);
    EXPECT_EQ(GetCurrentVariant(), variant);
    EXPECT_EQ(QApplication::palette(), theme.Palette()) << variant;
    EXPECT_EQ(VariantOf(QApplication::palette()), variant);
    // The style is a proxy wrapped around Fusion, so the name must be read from the base style.
    // The null check stops the test before the pointer is used.
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::font().pixelSize(), kTextSize);
  }
}

TEST(VariantOfTest, WindowLightnessDecides) {
  struct Case {
    QColor window;
    int want;
  };
  // The border lies between lightness 127, still dark, and 128, already light. The themes' own
  // window colours are far from it: 0x1f, 0x1f, 0x24 has a lightness of about (31 + 36) / 2 = 33,
  // and 0xf5, 0xf5, 0xf7 of (245 + 247) / 2 = 246.
  const Case cases[] = {{Qt::black, kDarkVariant},
                        {Qt::white, kLightVariant},
                        {QColor::fromHsl(0, 0, 127), kDarkVariant},
                        {QColor::fromHsl(0, 0, 128), kLightVariant},
                        {QColor(0x1f, 0x1f, 0x24), kDarkVariant},
                        {QColor(0xf5, 0xf5, 0xf7), kLightVariant}};
  for (const auto& c : cases) {
    // Only the window role is set, as the other colours must not affect the answer.
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    EXPECT_EQ(VariantOf(palette), c.want) << c.window.name().toStdString();
  }
}

}  // namespace
}  // namespace sorlen::ui
