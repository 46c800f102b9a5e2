// Where the focus is can be seen: the focused button, field, select, check box, list item or
// table row carries a ring that stands out from what surrounds it, in both themes.
#include "ui/framed_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "support/contrast.h"
#include "support/focus_ring_pixels.h"
#include "support/qt_wait.h"
#include "ui/app_theme.h"
#include "ui/components/importance.h"

namespace sorlen::ui {
namespace {

using testing::Contrast;
using testing::FindRing;
using testing::IsClosedRing;
using testing::RingPixels;

// Works on the palettes alone, with no window and without changing the application's theme. Each
// theme's ring is compared with four backgrounds, eight checks in all.
TEST(FocusRingTest, StandsOutFromEveryBackgroundOfBothThemes) {
  const QPalette::ColorRole kAround[] = {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button};
  for (int variant : {kDarkVariant, kLightVariant}) {
    const QPalette& palette = NewAppTheme(variant).Palette();
    const QColor ring = FocusRingOf(palette);
    for (QPalette::ColorRole role : kAround) {
      EXPECT_GE(Contrast(ring, palette.color(QPalette::Active, role)), 3.0) << "variant " << variant << " role " << role;
    }
  }
}

// Holds one window that a test fills through layout_ and then shows. Widgets added to the layout
// become children of window_ and are deleted with it, so the tests create them with new and never
// delete them.
class FocusRingWidgetsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ApplyTheme(*qApp, NewAppTheme(GetParam()));
    window_.resize(500, 400);
    layout_ = new QVBoxLayout(&window_);
  }
  // The theme belongs to the whole application, so the dark one is put back for the tests that run
  // later in the same process.
  ~FocusRingWidgetsTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // Call this after the widgets are added, and before focus is checked: a widget reports the focus
  // only in an active window. A failed assertion here leaves just this method, so each test also
  // asserts hasFocus itself.
  void Show() {
    window_.show();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(testing::WindowActive(&window_));
  }

  QColor Ring() const { return FocusRingOf(QApplication::palette()); }

  QWidget window_;
  QVBoxLayout* layout_ = nullptr;
};

TEST_P(FocusRingWidgetsTest, TheFocusedWidgetAndOnlyItCarriesARing) {
  struct Case {
    const char* what;
    std::function<QWidget*()> make;
  };
  const Case kCases[] = {
      {"button", [] { return new QPushButton(QStringLiteral("Guardar")); }},
      {"primary button",
       [] {
         auto* button = new QPushButton(QStringLiteral("Guardar"));
         components::SetImportance(button, components::Importance::kHigh);
         return button;
       }},
      {"tool button",
       [] {
         auto* button = new QToolButton();
         button->setText(QStringLiteral("Editar"));
         return button;
       }},
      {"line edit", [] { return new QLineEdit(QStringLiteral("Caja")); }},
      {"spin box", [] { return new QSpinBox(); }},
      {"select",
       [] {
         auto* select = new QComboBox();
         select->addItems({QStringLiteral("Cajero"), QStringLiteral("Admin")});
         return select;
       }},
      {"select with entry",
       [] {
         auto* select = new QComboBox();
         select->setEditable(true);
         select->addItems({QStringLiteral("Cajero"), QStringLiteral("Admin")});
         return select;
       }},
      {"check box", [] { return new QCheckBox(QStringLiteral("Gasto Recurrente")); }},
      {"tab bar",
       [] {
         auto* tabs = new QTabBar();
         tabs->addTab(QStringLiteral("Datos Legales"));
         tabs->addTab(QStringLiteral("Facturación"));
         return tabs;
       }},
      {"text box", [] { return new QPlainTextEdit(); }},
  };
  // This field is where the focus rests between cases, so each widget can be pictured first
  // without the focus and then with it.
  auto* other = new QLineEdit(&window_);
  layout_->addWidget(other);
  std::vector<std::pair<const char*, QWidget*>> widgets;
  for (const Case& c : kCases) {
    QWidget* widget = c.make();
    layout_->addWidget(widget);
    widgets.emplace_back(c.what, widget);
  }
  Show();
  for (const auto& [what, widget] : widgets) {
    other->setFocus(Qt::TabFocusReason);
    // Zero pixels here also shows that the widget draws nothing of its own in the ring's colour,
    // so what is found after it takes the focus is the ring alone.
    EXPECT_EQ(FindRing(widget->grab().toImage(), Ring()).count, 0) << what << " without the focus";
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(widget->hasFocus()) << what;
    const RingPixels ring = FindRing(widget->grab().toImage(), Ring());
    EXPECT_TRUE(IsClosedRing(ring)) << what << ": " << ring.count << " pixels in " << ring.box.width() << "x"
                                    << ring.box.height();
  }
}

TEST_P(FocusRingWidgetsTest, TheRingGoesRoundTheCurrentRowAndFollowsIt) {
  QStandardItemModel model(3, 3);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) model.setItem(row, column, new QStandardItem(QStringLiteral("Venta")));
  }
  auto* table = new QTableView();
  table->setModel(&model);
  // Without selection no row gets a selected background, so the ring is what marks the current
  // row. Alternating colours put the ring on both row backgrounds: rows 0 and 2 share one, row 1
  // has the other.
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setAlternatingRowColors(true);
  auto* before = new QLineEdit();
  layout_->addWidget(before);
  layout_->addWidget(table);
  Show();
  before->setFocus(Qt::TabFocusReason);
  // Tabbing into the table has to make row 0 current by itself, since the first pass of the loop
  // presses no key before checking the row.
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(table->hasFocus());

  for (int row : {0, 1, 2}) {
    if (row > 0) QTest::keyClick(table, Qt::Key_Down);
    ASSERT_EQ(table->currentIndex().row(), row);
    testing::Settle(0);
    // The viewport is pictured, not the whole table, so the headers stay out and the pixels share
    // the coordinates of visualRect.
    const RingPixels ring = FindRing(table->viewport()->grab().toImage(), Ring());
    const QRect first = table->visualRect(model.index(row, 0));
    const QRect last = table->visualRect(model.index(row, 2));
    // The ring must span the cells from column 0 to column 2. A ring round one cell would give a
    // narrower box, and one left behind on the row before would give a taller box.
    EXPECT_EQ(ring.box, first.united(last)) << "row " << row;
    EXPECT_TRUE(IsClosedRing(ring)) << "row " << row;
  }
  // The table keeps its current row when the focus leaves, but the ring must go.
  before->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(FindRing(table->viewport()->grab().toImage(), Ring()).count, 0) << "the focus gone";
}

TEST_P(FocusRingWidgetsTest, TheCurrentNavigationEntryCarriesARing) {
  auto* list = new QListWidget();
  list->setSpacing(2);
  list->addItems({QStringLiteral("Transacciones"), QStringLiteral("Cuentas"), QStringLiteral("Usuarios")});
  // Starting on entry 0 makes the single Down key land on entry 1, "Cuentas", whose rectangle the
  // ring must match.
  list->setCurrentRow(0);
  auto* before = new QLineEdit();
  layout_->addWidget(before);
  layout_->addWidget(list);
  Show();
  before->setFocus(Qt::TabFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(list->hasFocus());
  QTest::keyClick(list, Qt::Key_Down);
  testing::Settle(0);
  const RingPixels ring = FindRing(list->viewport()->grab().toImage(), Ring());
  EXPECT_EQ(ring.box, list->visualItemRect(list->item(1)));
  EXPECT_TRUE(IsClosedRing(ring));
}

// Each of the three parameterised tests runs once per theme, with "dark" or "light" at the end of
// its name.
INSTANTIATE_TEST_SUITE_P(Themes, FocusRingWidgetsTest, ::testing::Values(kDarkVariant, kLightVariant),
                         [](const auto& info) { return info.param == kLightVariant ? "light" : "dark"; });

}  // namespace
}  // namespace sorlen::ui
