// How buttons of each importance, the page bar's arrows and the selected navigation entry read
// in both themes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/contrast.h"
#include "support/qt_wait.h"
#include "ui/app_resources.h"
#include "ui/app_theme.h"
#include "ui/components/importance.h"
#include "ui/components/pagination.h"
#include "ui/components/transaction/ledger_icons.h"
#include "ui/master_list.h"

namespace sorlen::ui {
namespace {

using components::Importance;
using testing::Contrast;

struct Level {
  Importance level;
  const char* name;
  bool coloured;
};

const Level kLevels[] = {
    {Importance::kLow, "low", false},        {Importance::kMedium, "medium", false},
    {Importance::kHigh, "high", true},       {Importance::kDanger, "danger", true},
    {Importance::kSuccess, "success", true}, {Importance::kWarning, "warning", true},
};

const char* VariantName(int variant) { return variant == kLightVariant ? "light" : "dark"; }

// How far a colour is from grey: 0 for greys, 255 for a pure primary.
int Chroma(const QColor& color) {
  return std::max({color.red(), color.green(), color.blue()}) - std::min({color.red(), color.green(), color.blue()});
}

// The colours of the fully opaque pixels of an icon; edges blend with what lies below.
std::vector<QColor> OpaqueColours(const QIcon& icon, QIcon::Mode mode) {
  const QImage image = icon.pixmap(QSize(24, 24), mode).toImage().convertToFormat(QImage::Format_ARGB32);
  std::vector<QColor> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      if (colour.alpha() == 255) colours.push_back(colour);
    }
  }
  return colours;
}

// The share of an icon's opaque pixels that read at `ratio` or better on `background`.
double ShareReading(const QIcon& icon, QIcon::Mode mode, const QColor& background, double ratio) {
  const std::vector<QColor> colours = OpaqueColours(icon, mode);
  if (colours.empty()) return 0;
  const auto reading = std::ranges::count_if(colours, [&](const QColor& c) { return Contrast(c, background) >= ratio; });
  return static_cast<double>(reading) / static_cast<double>(colours.size());
}

class ButtonLookTest : public ::testing::Test {
 protected:
  ~ButtonLookTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }
};

TEST_F(ButtonLookTest, EachLevelsTextReadsOnItsColourInBothThemes) {
  for (int variant : {kDarkVariant, kLightVariant}) {
    const AppTheme& theme = NewAppTheme(variant);
    for (const Level& l : kLevels) {
      SCOPED_TRACE(std::string(VariantName(variant)) + " " + l.name);
      const QPalette palette = components::ImportancePalette(theme.Palette(), l.level);
      // A flat button's text sits on the window.
      const QColor background = l.level == Importance::kLow ? palette.color(QPalette::Active, QPalette::Window)
                                                            : palette.color(QPalette::Active, QPalette::Button);
      EXPECT_GE(Contrast(palette.color(QPalette::Active, QPalette::ButtonText), background), 4.5);
      EXPECT_EQ(Chroma(background) >= 60, l.coloured) << background.name().toStdString();
    }
  }
}

TEST_F(ButtonLookTest, EachColourSaysItsLevel) {
  for (int variant : {kDarkVariant, kLightVariant}) {
    SCOPED_TRACE(VariantName(variant));
    const AppTheme& theme = NewAppTheme(variant);
    auto hue = [&](Importance level) {
      return components::ImportancePalette(theme.Palette(), level).color(QPalette::Active, QPalette::Button).hsvHue();
    };
    EXPECT_EQ(components::ImportancePalette(theme.Palette(), Importance::kHigh).color(QPalette::Button),
              theme.Color(QPalette::Highlight))
        << "high is the theme's primary colour";
    const int danger = hue(Importance::kDanger);
    EXPECT_TRUE(danger <= 10 || danger >= 350) << "danger is red: " << danger;
    EXPECT_TRUE(hue(Importance::kSuccess) >= 90 && hue(Importance::kSuccess) <= 160) << hue(Importance::kSuccess);
    EXPECT_TRUE(hue(Importance::kWarning) >= 30 && hue(Importance::kWarning) <= 50) << hue(Importance::kWarning);
  }
}

// Disabled, every level looks like a disabled plain button: the colour goes, and the text reads
// at about a third of an enabled plain button's contrast while staying legible.
TEST_F(ButtonLookTest, ADisabledButtonOfAnyLevelLooksDisabled) {
  for (int variant : {kDarkVariant, kLightVariant}) {
    const AppTheme& theme = NewAppTheme(variant);
    const double enabled_plain =
        Contrast(theme.Color(QPalette::ButtonText), theme.Color(QPalette::Button));
    for (const Level& l : kLevels) {
      SCOPED_TRACE(std::string(VariantName(variant)) + " " + l.name);
      const QPalette palette = components::ImportancePalette(theme.Palette(), l.level);
      const QColor button = palette.color(QPalette::Disabled, QPalette::Button);
      const QColor text = palette.color(QPalette::Disabled, QPalette::ButtonText);
      EXPECT_LE(Chroma(button), 16) << button.name().toStdString();
      EXPECT_NE(button, palette.color(QPalette::Active, QPalette::Button));
      EXPECT_LE(Contrast(text, button), enabled_plain / 2);
      EXPECT_GE(Contrast(text, button), 3.0);
    }
  }
}

// A button's icon takes its text colour, enabled, and the disabled text colour, disabled: a
// disabled delete button of a list row no longer looks like an enabled one.
TEST_F(ButtonLookTest, IconsAreDrawnInTheButtonsTextColour) {
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    for (const Level& l : kLevels) {
      if (l.level == Importance::kLow) continue;  // a flat button shows the icon's own drawing
      SCOPED_TRACE(std::string(VariantName(variant)) + " " + l.name);
      std::unique_ptr<QToolButton> button(RowButton(QStringLiteral("delete"), l.level, QStringLiteral("row"), {}));
      const QPalette palette = components::ImportancePalette(QApplication::palette(), l.level);
      for (const auto& [mode, want] :
           {std::pair{QIcon::Normal, palette.color(QPalette::Active, QPalette::ButtonText)},
            std::pair{QIcon::Disabled, palette.color(QPalette::Disabled, QPalette::ButtonText)}}) {
        const std::vector<QColor> colours = OpaqueColours(button->icon(), mode);
        ASSERT_FALSE(colours.empty());
        EXPECT_TRUE(std::ranges::all_of(colours, [&](const QColor& c) { return c.rgb() == want.rgb(); }))
            << "mode " << mode << " wants " << want.name().toStdString() << ", got "
            << colours.front().name().toStdString();
      }
    }
  }
}

// The drawn icons of the dialogs' buttons take the theme in force when painted, not the one
// they were made under.
TEST_F(ButtonLookTest, DrawnIconsFollowAThemeSwitch) {
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  QWidget dialog;
  dialog.show();  // a dialog on screen, as the icons' buttons are
  ASSERT_TRUE(testing::WindowExposed(&dialog));
  const std::pair<const char*, QIcon> icons[] = {{"search", components::transaction::SearchIcon(&dialog)},
                                                 {"add", components::transaction::AddIcon(&dialog)},
                                                 {"play", components::transaction::PlayIcon(&dialog)}};
  for (int variant : {kLightVariant, kDarkVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    const QPalette palette = QApplication::palette();
    // A window takes a new palette from the event loop.
    ASSERT_TRUE(testing::WaitUntil([&] { return dialog.palette() == palette; }));
    for (const auto& [name, icon] : icons) {
      for (const auto& [mode, want] :
           {std::pair{QIcon::Normal, palette.color(QPalette::Active, QPalette::ButtonText)},
            std::pair{QIcon::Disabled, palette.color(QPalette::Disabled, QPalette::ButtonText)}}) {
        SCOPED_TRACE(std::string(VariantName(variant)) + " " + name + " mode " + std::to_string(mode));
        const std::vector<QColor> colours = OpaqueColours(icon, mode);
        ASSERT_FALSE(colours.empty());
        EXPECT_TRUE(std::ranges::all_of(colours, [&](const QColor& c) { return c.rgb() == want.rgb(); }))
            << "wants " << want.name().toStdString() << ", got " << colours.front().name().toStdString();
      }
    }
  }
}

TEST_F(ButtonLookTest, AButtonKeepsItsLevelThroughAThemeSwitch) {
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  QPushButton high(QStringLiteral("Guardar"));
  QPushButton danger(QStringLiteral("Eliminar"));
  components::SetImportance(&high, Importance::kHigh);
  components::SetImportance(&danger, Importance::kDanger);
  const QColor dark_danger = danger.palette().color(QPalette::Button);
  ApplyTheme(*qApp, NewAppTheme(kLightVariant));
  const AppTheme& light = NewAppTheme(kLightVariant);
  EXPECT_EQ(high.palette().color(QPalette::Active, QPalette::Button), light.Color(QPalette::Highlight));
  EXPECT_EQ(danger.palette().color(QPalette::Active, QPalette::Button),
            components::ImportancePalette(light.Palette(), Importance::kDanger).color(QPalette::Button));
  EXPECT_NE(danger.palette().color(QPalette::Active, QPalette::Button), dark_danger);
  // Everything but the level's own colours follows the theme.
  EXPECT_EQ(high.palette().color(QPalette::Window), light.Color(QPalette::Window));
  EXPECT_EQ(high.palette().color(QPalette::Disabled, QPalette::Button), light.Color(QPalette::Button, QPalette::Disabled));
  EXPECT_EQ(components::ImportanceOf(&danger), Importance::kDanger);
  EXPECT_EQ(components::ImportanceOf(&high), Importance::kHigh);
}

TEST_F(ButtonLookTest, AButtonWithoutALevelIsMedium) {
  QPushButton plain(QStringLiteral("Cerrar"));
  EXPECT_EQ(components::ImportanceOf(&plain), Importance::kMedium);
}

// The page bar's enabled arrows stand out on their buttons; the disabled ones fade.
TEST_F(ButtonLookTest, ThePageBarsEnabledArrowsReadAndTheDisabledOnesFade) {
  for (int variant : {kDarkVariant, kLightVariant}) {
    SCOPED_TRACE(VariantName(variant));
    ApplyTheme(*qApp, NewAppTheme(variant));
    components::Pagination bar([] { return 30; }, [](std::int64_t, std::int64_t) {}, {QStringLiteral("10")});
    bar.Refresh();
    auto* previous = bar.findChild<QToolButton*>(QStringLiteral("previousPageButton"));
    auto* next = bar.findChild<QToolButton*>(QStringLiteral("nextPageButton"));
    ASSERT_FALSE(previous->isEnabled());
    ASSERT_TRUE(next->isEnabled());
    const QColor enabled_on = next->palette().color(QPalette::Active, QPalette::Button);
    const QColor disabled_on = previous->palette().color(QPalette::Disabled, QPalette::Button);
    EXPECT_GE(ShareReading(next->icon(), QIcon::Normal, enabled_on, 4.5), 0.99);
    EXPECT_EQ(ShareReading(previous->icon(), QIcon::Disabled, disabled_on, 4.5), 0.0);
    EXPECT_GE(ShareReading(previous->icon(), QIcon::Disabled, disabled_on, 2.0), 0.99) << "still visible";
  }
}

// The selected entry sits on the highlight colour in both themes; its icon must still show
// (an accent part may blend in).
TEST_F(ButtonLookTest, TheSelectedNavigationIconReadsOnTheHighlight) {
  const AppResources& r = Resources();
  const std::pair<const char*, const ThemeAwareResource*> icons[] = {
      {"accounts", &r.NavAccounts}, {"transactions", &r.NavTransactions}, {"reports", &r.NavReports},
      {"users", &r.NavUsers},       {"settings", &r.NavSettings},         {"clients", &r.NavClients},
  };
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    const QColor highlight = NewAppTheme(variant).Color(QPalette::Highlight);
    for (const auto& [name, resource] : icons) {
      EXPECT_GE(ShareReading(resource->Icon(), QIcon::Selected, highlight, 3.0), 0.4)
          << VariantName(variant) << " " << name;
    }
  }
}

}  // namespace
}  // namespace sorlen::ui
