/*
 * Checks the images built into the program and the objects that hand them out by name, by toolkit
 * icon name and by field of the shared resources. The PNG bytes are examined directly and also
 * decoded by Qt, so a wrong format and an unreadable file both show up. The later tests apply a
 * theme to the whole application, which stays in force after they end. The last one also draws all
 * the icons into one picture per theme and saves it for viewing.
 */
#include "ui/app_resources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtEndian>
#include <vector>

#include "support/test_env.h"
#include "ui/app_theme.h"

namespace sorlen::ui {
namespace {

// Each name stands for two files, the plain one and one ending in _dark. The list feeds both the
// lookup test and the icon sheet, so a name added here is covered by both.
const char* const kToolkitNames[] = {
    "home",    "arrowBack", "menu",     "account", "settings", "search", "add",      "delete", "edit",
    "view",    "refresh",   "document", "mail",    "upload",   "download", "logout", "help",   "info",
    "warning", "error",     "confirm",  "cancel",  "calendar", "list",   "history",  "money",
};

// What the PNG header itself says: the width, height, bit depth and colour type of IHDR.
struct PngHeader {
  quint32 width = 0;
  quint32 height = 0;
  int bit_depth = 0;
  int color_type = 0;
};

// The fields sit at fixed offsets: 8 bytes of signature, 4 of chunk length, 4 of chunk type at
// offset 12, then width at 16, height at 20, bit depth at 24 and colour type at 25. That makes 26
// bytes the least that can be read. Anything shorter or not a PNG gives all zeros, which then
// fails the size comparison instead of reading past the end.
PngHeader ReadPngHeader(const QByteArray& png) {
  if (png.size() < 26 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR") return {};
  const auto* data = reinterpret_cast<const uchar*>(png.constData());
  return {qFromBigEndian<quint32>(data + 16), qFromBigEndian<quint32>(data + 20), data[24], data[25]};
}

// The header is read apart from the decoder because Qt may convert pixels while loading, so the
// decoded image alone does not prove what the file stores.
void ExpectRgbaPng(const ImageResource& image, int width, int height) {
  const std::string name = image.Name().toStdString();
  const PngHeader header = ReadPngHeader(image.Content());
  EXPECT_EQ(header.width, static_cast<quint32>(width)) << name;
  EXPECT_EQ(header.height, static_cast<quint32>(height)) << name;
  EXPECT_EQ(header.bit_depth, 8) << name;
  // Colour type 6 in a PNG is red, green and blue with an alpha channel.
  EXPECT_EQ(header.color_type, 6) << name << ": not RGBA";
  const QImage decoded = QImage::fromData(image.Content(), "PNG");
  EXPECT_EQ(decoded.size(), QSize(width, height)) << name;
  EXPECT_TRUE(decoded.hasAlphaChannel()) << name;
  // Four channels of 8 bits make 32 bits a pixel.
  EXPECT_EQ(decoded.depth(), 32) << name;
}

TEST(BuiltInImageTest, NamesSizesAndFormat) {
  struct Case {
    const char* name;
    int width;
    int height;
  };
  // The dark transactions drawing is spelled with a singular "transaction", unlike its light
  // partner, and lookups must use that exact name.
  const Case cases[] = {
      {"assets/accounts_tab_icon_light.png", 256, 256},     {"assets/accounts_tab_icon_dark.png", 409, 409},
      {"assets/transactions_tab_icon_light.png", 256, 256}, {"assets/transaction_tab_icon_dark.png", 409, 409},
      {"assets/reports_tab_icon_light.png", 256, 256},      {"assets/reports_tab_icon_dark.png", 409, 409},
      {"assets/light_theme_icon_light.png", 256, 256},      {"assets/light_theme_icon_dark.png", 409, 409},
      {"assets/dark_theme_icon_light.png", 256, 256},       {"assets/dark_theme_icon_dark.png", 409, 409},
      {"assets/icon.png", 1280, 1133},                      {"icon-512.png", 512, 512},
  };
  for (const auto& c : cases) {
    const ImageResource image = BuiltInImage(QString::fromLatin1(c.name));
    EXPECT_EQ(image.Name(), QString::fromLatin1(c.name));
    ExpectRgbaPng(image, c.width, c.height);
  }
  // The regular plural spelling does not exist. Asking for it gives an empty image and a null
  // icon, not an error, so a mistyped name goes unnoticed unless the content is checked.
  const ImageResource missing = BuiltInImage(QStringLiteral("assets/transactions_tab_icon_dark.png"));
  EXPECT_TRUE(missing.Content().isEmpty());
  EXPECT_TRUE(missing.Icon().isNull());
}

TEST(ToolkitIconTest, EveryNameHasBothDrawings) {
  for (const char* name : kToolkitNames) {
    const QString base = QString::fromLatin1(name);
    ExpectRgbaPng(BuiltInImage(QStringLiteral("icons/%1.png").arg(base)), 48, 48);
    ExpectRgbaPng(BuiltInImage(QStringLiteral("icons/%1_dark.png").arg(base)), 48, 48);
    const QIcon icon = ToolkitIcon(base);
    EXPECT_FALSE(icon.isNull()) << name;
    // An icon can be non-null and still draw nothing, so a pixmap is requested as well.
    EXPECT_FALSE(icon.pixmap(24).isNull()) << name;
  }
  // Only listed names are accepted, in their exact case. Pasted into the path pattern, "home_dark"
  // would give icons/home_dark.png, which exists, and "../assets/icon" would climb out to another
  // image, so both must be refused.
  for (const char* unknown : {"", "contentAdd", "Home", "home_dark", "../assets/icon"}) {
    EXPECT_TRUE(ToolkitIcon(QString::fromLatin1(unknown)).isNull()) << unknown;
  }
}

TEST(AppResourcesTest, EveryFieldHoldsItsDrawings) {
  const AppResources& r = Resources();
  // Both calls must return the same object, not an equal copy.
  EXPECT_EQ(&r, &Resources());
  EXPECT_EQ(r.AppIcon.Name(), QStringLiteral("assets/icon.png"));
  EXPECT_EQ(r.AppIcon.Content(), BuiltInImage(QStringLiteral("assets/icon.png")).Content());
  EXPECT_FALSE(r.AppIcon.Icon().isNull());
  struct Case {
    const char* field;
    const ThemeAwareResource* resource;
    const char* light;
    const char* dark;
  };
  // Users and clients share one pair of drawings, so equal names in those two rows are intended.
  const Case cases[] = {
      {"NavAccounts", &r.NavAccounts, "assets/accounts_tab_icon_light.png", "assets/accounts_tab_icon_dark.png"},
      {"NavTransactions", &r.NavTransactions, "assets/transactions_tab_icon_light.png",
       "assets/transaction_tab_icon_dark.png"},
      {"NavReports", &r.NavReports, "assets/reports_tab_icon_light.png", "assets/reports_tab_icon_dark.png"},
      {"NavUsers", &r.NavUsers, "icons/account.png", "icons/account_dark.png"},
      {"NavSettings", &r.NavSettings, "icons/settings.png", "icons/settings_dark.png"},
      {"NavClients", &r.NavClients, "icons/account.png", "icons/account_dark.png"},
      {"ThemeActionLight", &r.ThemeActionLight, "assets/light_theme_icon_light.png",
       "assets/light_theme_icon_dark.png"},
      {"ThemeActionDark", &r.ThemeActionDark, "assets/dark_theme_icon_light.png", "assets/dark_theme_icon_dark.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.resource->LightResource().Name(), QString::fromLatin1(c.light)) << c.field;
    EXPECT_EQ(c.resource->DarkResource().Name(), QString::fromLatin1(c.dark)) << c.field;
    // The names alone would not prove that the images are there, since a lookup that finds nothing
    // returns empty content.
    EXPECT_FALSE(c.resource->LightResource().Content().isEmpty()) << c.field;
    EXPECT_FALSE(c.resource->DarkResource().Content().isEmpty()) << c.field;
    EXPECT_FALSE(c.resource->Icon().isNull()) << c.field;
  }
}

TEST(AppResourcesTest, NavReportsFollowsTheAppliedTheme) {
  const QByteArray light = BuiltInImage(QStringLiteral("assets/reports_tab_icon_light.png")).Content();
  const QByteArray dark = BuiltInImage(QStringLiteral("assets/reports_tab_icon_dark.png")).Content();
  // With equal drawings the comparison below could not tell the themes apart.
  ASSERT_NE(light, dark);
  // Light comes back at the end to show that the switch works in both directions and nothing is
  // kept from the dark round.
  for (int variant : {kLightVariant, kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    EXPECT_EQ(Resources().NavReports.Content(), variant == kLightVariant ? light : dark) << variant;
    // The name stays that of the light drawing under either theme; only the content changes.
    EXPECT_EQ(Resources().NavReports.Name(), QStringLiteral("assets/reports_tab_icon_light.png")) << variant;
  }
}

// The parent owns the button, so callers need not delete it.
QToolButton* IconButton(const QIcon& icon, const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(icon);
  button->setIconSize(QSize(40, 40));
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  button->setMinimumWidth(150);
  return button;
}

// Every icon on the theme's own window, with a few palette samples, for a person to look at.
QImage IconSheet(const AppTheme& theme, const QString& title) {
  // The sheet lives on the stack and takes all its child widgets with it when the function
  // returns.
  QWidget sheet;
  auto* layout = new QVBoxLayout(&sheet);
  auto* heading = new QLabel(title, &sheet);
  heading->setFont(theme.HeadingFont());
  layout->addWidget(heading);

  const AppResources& r = Resources();
  const std::vector<std::pair<const char*, const ThemeAwareResource*>> shell = {
      {"NavAccounts", &r.NavAccounts}, {"NavTransactions", &r.NavTransactions},
      {"NavReports", &r.NavReports},   {"NavUsers", &r.NavUsers},
      {"NavSettings", &r.NavSettings}, {"NavClients", &r.NavClients},
      {"ThemeActionLight", &r.ThemeActionLight}, {"ThemeActionDark", &r.ThemeActionDark},
  };
  // Created without a parent; the outer layout takes ownership when the grid is added to it below.
  auto* grid = new QGridLayout;
  int cell = 0;
  // The application icon and the eight shell icons fill columns 0 to 8 of the first row, which
  // sets the width of nine used below.
  grid->addWidget(IconButton(r.AppIcon.Icon(), QStringLiteral("AppIcon"), &sheet), 0, cell++);
  for (const auto& [name, resource] : shell) {
    grid->addWidget(IconButton(resource->Icon(), QString::fromLatin1(name), &sheet), 0, cell++);
  }
  cell = 0;
  for (const char* name : kToolkitNames) {
    // Toolkit icons start in row 1, nine to a row: cell 10 lands in row 2, column 1, and the last
    // of the 26, cell 25, in row 3, column 7.
    grid->addWidget(IconButton(ToolkitIcon(QString::fromLatin1(name)), QString::fromLatin1(name), &sheet), 1 + cell / 9,
                    cell % 9);
    ++cell;
  }
  layout->addLayout(grid);

  auto* samples = new QHBoxLayout;
  auto* field = new QLineEdit(&sheet);
  field->setPlaceholderText(QStringLiteral("Texto de ayuda"));
  samples->addWidget(field);
  auto* filled = new QLineEdit(QStringLiteral("Texto escrito"), &sheet);
  samples->addWidget(filled);
  auto* enabled = new QPushButton(ToolkitIcon(QStringLiteral("confirm")), QStringLiteral("Guardar"), &sheet);
  samples->addWidget(enabled);
  auto* disabled = new QPushButton(ToolkitIcon(QStringLiteral("delete")), QStringLiteral("Deshabilitado"), &sheet);
  disabled->setEnabled(false);
  samples->addWidget(disabled);
  for (const auto& [text, color] : {std::pair{"Error en el campo", theme.ErrorColor()},
                                    std::pair{"Advertencia", theme.WarningColor()},
                                    std::pair{"Guardado", theme.SuccessColor()}}) {
    auto* label = new QLabel(QString::fromUtf8(text), &sheet);
    // The label's palette is copied, changed in one role and set again, so the other colours still
    // come from the theme.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    samples->addWidget(label);
  }
  auto* link = new QLabel(QStringLiteral("<a href=\"https://example.com\">Enlace</a>"), &sheet);
  samples->addWidget(link);
  layout->addLayout(samples);

  // Drawn without a window: the sheet is wider than the laptop screen the tests run on.
  return sheet.grab().toImage();
}

TEST(AppResourcesTest, IconSheetsInBothThemes) {
  const QDir screens(QString::fromStdString((testing::TestOutputDir() / "screens").string()));
  ASSERT_TRUE(screens.mkpath(QStringLiteral(".")));
  for (int variant : {kLightVariant, kDarkVariant}) {
    const AppTheme& theme = NewAppTheme(variant);
    // The theme must be applied before the sheet is built, because its widgets and the theme-aware
    // icons follow the application's current theme.
    ApplyTheme(*qApp, theme);
    const bool light = variant == kLightVariant;
    const QString title = light ? QStringLiteral("Iconos: tema claro") : QStringLiteral("Iconos: tema oscuro");
    const QImage sheet = IconSheet(theme, title);
    ASSERT_FALSE(sheet.isNull());
    // This pixel lies in the layout's margin, where no widget covers the window's background.
    EXPECT_EQ(sheet.pixelColor(1, 1).rgb(), theme.Color(QPalette::Window).rgb()) << variant;
    const QString path = screens.filePath(QStringLiteral("theme_icons_%1.png").arg(light ? "light" : "dark"));
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
  }
}

}  // namespace
}  // namespace sorlen::ui
