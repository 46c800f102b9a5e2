/*
 * Checks that a resource made of a light and a dark image follows the theme applied to the
 * application. The images are plain squares of two distinct colours, so a pixel tells which one
 * was used. The applied theme is state shared by the whole process, so each test applies one
 * before it reads a colour or content.
 */
#include "ui/theme_aware_resource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QToolButton>

#include "ui/app_theme.h"

namespace sorlen::ui {
namespace {

// Encoding the same colour again must give the same bytes, because the content test compares
// against a freshly made PNG.
QByteArray SolidPng(const QColor& color) {
  QImage image(16, 16, QImage::Format_RGBA8888);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

const QColor kLightInk(0xd0, 0x20, 0x20);
const QColor kDarkInk(0x20, 0x40, 0xe0);

ThemeAwareResource RedOnLightBlueOnDark() {
  return ThemeAwareResource(ImageResource(QStringLiteral("probe_light.png"), SolidPng(kLightInk)),
                            ImageResource(QStringLiteral("probe_dark.png"), SolidPng(kDarkInk)));
}

// One matching pixel is enough, as the button's frame and background surround the icon.
// QColor::rgb() reports an opaque alpha, so transparency plays no part in the match.
bool Shows(const QImage& image, const QColor& color) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).rgb() == color.rgb()) return true;
    }
  }
  return false;
}

TEST(ThemeAwareResourceTest, ContentFollowsTheVariantNameDoesNot) {
  const ThemeAwareResource resource = RedOnLightBlueOnDark();
  struct Step {
    int variant;
    QByteArray want;
  };
  // Returning to light at the end shows that the resource follows a switch in both directions.
  const Step steps[] = {{kLightVariant, SolidPng(kLightInk)},
                        {kDarkVariant, SolidPng(kDarkInk)},
                        {kLightVariant, SolidPng(kLightInk)}};
  for (const auto& step : steps) {
    ApplyTheme(*qApp, NewAppTheme(step.variant));
    EXPECT_EQ(resource.Content(), step.want) << step.variant;
    EXPECT_EQ(resource.Name(), QStringLiteral("probe_light.png")) << step.variant;
  }
}

TEST(ThemeAwareResourceTest, IconPicksItsDrawingWhenPainted) {
  // The resource is a temporary that is gone after this statement, so the icon must keep what it
  // needs to draw both variants.
  const QIcon icon = RedOnLightBlueOnDark().Icon();
  ASSERT_FALSE(icon.isNull());
  // Dark comes up twice, so a pixmap remembered from an earlier theme would be noticed.
  for (int variant : {kDarkVariant, kLightVariant, kDarkVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    const QColor want = variant == kLightVariant ? kLightInk : kDarkInk;
    EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(8, 8).rgb(), want.rgb()) << variant;
    // A size of 8x8 at ratio 2.0 gives 16x16 device pixels, which keeps (8, 8) inside the image.
    EXPECT_EQ(icon.pixmap(QSize(8, 8), 2.0).toImage().pixelColor(8, 8).rgb(), want.rgb()) << variant;
    // A style may alter the colours of a disabled icon, so only its presence is checked.
    EXPECT_FALSE(icon.pixmap(16, QIcon::Disabled).isNull()) << variant;
  }
}

// A button keeps the icon it was given; only a repaint after the switch shows the other drawing.
TEST(ThemeAwareResourceTest, ButtonShowsTheOtherDrawingAfterASwitch) {
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  QToolButton button;
  button.setIcon(RedOnLightBlueOnDark().Icon());
  button.setIconSize(QSize(16, 16));
  button.resize(40, 40);
  // grab() renders the button into a pixmap without it being shown on screen.
  const QImage before = button.grab().toImage();
  EXPECT_TRUE(Shows(before, kDarkInk));
  EXPECT_FALSE(Shows(before, kLightInk));

  ApplyTheme(*qApp, NewAppTheme(kLightVariant));
  const QImage after = button.grab().toImage();
  EXPECT_TRUE(Shows(after, kLightInk));
  EXPECT_FALSE(Shows(after, kDarkInk));
}

}  // namespace
}  // namespace sorlen::ui
