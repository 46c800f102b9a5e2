// Pictures of the main window for each role and theme, over a page of mixed rows.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTableView>
#include <QTest>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/desktop_fixture.h"

namespace sorlen::ui {
namespace {


// Seeds one page of transactions and saves six pictures of it: three roles, each in the dark and
// the light theme.
class MainWindowScreensTest : public testing::DesktopTest {
 protected:
  // The theme belongs to the application and outlives the fixture. Setting it here puts dark back
  // even when an assertion ends the test early.
  ~MainWindowScreensTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // Inserts the eight rows ShowMixedPage waits for: four sales with receipts in different states,
  // one without a receipt, one voided, and two expenses.
  void SeedMixedPage() {
    const auto account = InsertAccount("Caja Principal", "250");
    const auto sales = InsertCategory("Ventas", "Ingreso");
    const auto utilities = InsertCategory("Servicios básicos", "Egreso");
    const auto rent = InsertCategory("Arriendo", "Egreso");
    const auto authorized = InsertTransaction(account, sales, "ING-202612-0001", "2026-12-01", 1234.5,
                                              "Venta de mercadería al por mayor");
    InsertReceipt(authorized, "AUTORIZADO");
    const auto pending = InsertTransaction(account, sales, "ING-202612-0002", "2026-12-02", 89.9, "Venta mostrador");
    InsertReceipt(pending, "EN PROCESO");
    // The line break and the double space show how the list draws such a description.
    InsertTransaction(account, utilities, "EGR-202612-0001", "2026-12-03", 80, "Pago de luz\ny agua  diciembre");
    const auto returned = InsertTransaction(account, sales, "ING-202612-0003", "2026-12-04", 45, "Venta con error");
    InsertReceipt(returned, "DEVUELTA");
    InsertTransaction(account, sales, "ING-202612-0004", "2026-12-05", 60, "Venta anulada", true);
    InsertTransaction(account, rent, "EGR-202612-0002", "2026-12-06", 600, "Arriendo local");
    InsertTransaction(account, sales, "ING-202612-0005", "2026-12-07", 15.75, "Venta sin factura");
    const auto network = InsertTransaction(account, sales, "ING-202612-0006", "2026-12-08", 32, "Venta sin red");
    InsertReceipt(network, "ERROR_RED");
  }

  void ShowMixedPage() {
    // A fatal failure inside a helper ends just that helper; this macro stops here too, so no
    // picture is taken of a page that did not load.
    ASSERT_NO_FATAL_FAILURE(ShowTransactions(8));
    ASSERT_TRUE(testing::WindowExposed(ui_.mainWindow));
    testing::Settle(50);
  }
};

TEST_F(MainWindowScreensTest, EachRoleInBothThemes) {
  SeedMixedPage();
  struct Case {
    const char* user;
    const char* role;
  };
  // Saves names such as "main_window_cajero_light". The theme is set before the page is shown, and
  // dark returns before the logout.
  for (const Case& c : {Case{"dueno", "Admin"}, Case{"jefa", "Supervisor"}, Case{"caja1", "Cajero"}}) {
    LoginAs(c.user, c.role);
    for (int variant : {kDarkVariant, kLightVariant}) {
      ApplyTheme(*qApp, NewAppTheme(variant));
      ShowMixedPage();
      const QString name = QStringLiteral("main_window_%1_%2")
                               .arg(QString::fromUtf8(c.role).toLower(), variant == kLightVariant ? "light" : "dark");
      EXPECT_TRUE(testing::SaveScreen(ui_.mainWindow, name));
    }
    ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
    LogOut();
  }
}

}  // namespace
}  // namespace sorlen::ui
