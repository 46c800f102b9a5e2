// A list of records shows where the focus is as soon as Tab or Shift+Tab brings it there: the
// ring on its current row (the first one when it had none), or round the whole list when it has
// no rows. The keys then act on the row the ring shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "support/focus_ring_pixels.h"
#include "support/qt_wait.h"
#include "ui/app_theme.h"
#include "ui/framed_style.h"
#include "ui/row_keys.h"

namespace sorlen::ui {
namespace {

using testing::FindRing;
using testing::IsClosedRing;
using testing::RingPixels;

struct Acted {
  int row;
  RowAction action;
  bool operator==(const Acted&) const = default;
};

class ListRingTest : public ::testing::TestWithParam<int> {
 protected:
  ListRingTest() { ApplyTheme(*qApp, NewAppTheme(GetParam())); }
  ~ListRingTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // A window with a field, the list and another field, in that Tab order.
  void Build(QAbstractItemView* list, int rows) {
    window_ = std::make_unique<QWidget>();
    model_ = std::make_unique<QStandardItemModel>();
    acted_.clear();
    window_->resize(500, 400);
    auto* layout = new QVBoxLayout(window_.get());
    before_ = new QLineEdit();
    after_ = new QLineEdit();
    model_->setColumnCount(3);
    for (int row = 0; row < rows; ++row) {
      QList<QStandardItem*> cells;
      for (int column = 0; column < 3; ++column) cells << new QStandardItem(QStringLiteral("Venta %1").arg(row));
      cells.front()->setData(100 + row, kRecordKeyRole);
      model_->appendRow(cells);
    }
    list->setModel(model_.get());
    list_ = list;
    layout->addWidget(before_);
    layout->addWidget(list);
    layout->addWidget(after_);
    UseRowKeys(list, {.open = QStringLiteral("ver"), .remove = QStringLiteral("anular")}, [this](int row, RowAction a) {
      acted_.push_back({row, a});
      return true;
    });
    window_->show();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(testing::WindowActive(window_.get()));
  }

  // Tab from the field before the list, or Shift+Tab from the one after it.
  void Enter(bool backwards) {
    QLineEdit* from = backwards ? after_ : before_;
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  }

  RingPixels Ring() {
    testing::Settle(0);
    return FindRing(list_->viewport()->grab().toImage(), FocusRingOf(QApplication::palette()));
  }

  // Where the ring goes round the whole of `row`.
  QRect RowBox(int row) const {
    QRect box;
    for (int column = 0; column < model_->columnCount(); ++column) {
      box = box.united(list_->visualRect(model_->index(row, column)));
    }
    return box;
  }

  // The window goes first: its list uses the model.
  std::unique_ptr<QStandardItemModel> model_;
  std::unique_ptr<QWidget> window_;
  QAbstractItemView* list_ = nullptr;
  QLineEdit* before_ = nullptr;
  QLineEdit* after_ = nullptr;
  std::vector<Acted> acted_;
};

struct Case {
  const char* what;
  bool table;
  bool backwards;
};

const Case kCases[] = {
    {"table, Tab", true, false},
    {"table, Shift+Tab", true, true},
    {"list, Tab", false, false},
    {"list, Shift+Tab", false, true},
};

QAbstractItemView* NewList(bool table) {
  return table ? static_cast<QAbstractItemView*>(new QTableView()) : new QListView();
}

TEST_P(ListRingTest, EnteringAListWithRowsPutsTheRingOnTheFirstRowAndTheKeysActOnIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Build(NewList(c.table), 3));
    Enter(c.backwards);
    ASSERT_TRUE(list_->hasFocus());
    ASSERT_EQ(list_->currentIndex().row(), 0);
    const RingPixels ring = Ring();
    EXPECT_EQ(ring.box, RowBox(0));
    EXPECT_TRUE(IsClosedRing(ring)) << ring.count << " pixels in " << ring.box.width() << "x" << ring.box.height();
    QTest::keyClick(list_, Qt::Key_F2);
    QTest::keyClick(list_, Qt::Key_Delete);
    EXPECT_EQ(acted_, (std::vector<Acted>{{0, RowAction::kEdit}, {0, RowAction::kDelete}}));
  }
}

TEST_P(ListRingTest, EnteringAListWithoutRowsPutsTheRingRoundItAndTheKeysDoNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Build(NewList(c.table), 0));
    EXPECT_EQ(Ring().count, 0) << "without the focus";
    Enter(c.backwards);
    ASSERT_TRUE(list_->hasFocus());
    const RingPixels ring = Ring();
    EXPECT_EQ(ring.box, list_->viewport()->rect());
    EXPECT_TRUE(IsClosedRing(ring)) << ring.count << " pixels in " << ring.box.width() << "x" << ring.box.height();
    QTest::keyClick(list_, Qt::Key_Return);
    QTest::keyClick(list_, Qt::Key_Delete);
    EXPECT_TRUE(acted_.empty());
    after_->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Ring().count, 0) << "the focus gone";
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, ListRingTest, ::testing::Values(kDarkVariant, kLightVariant),
                         [](const auto& info) { return info.param == kLightVariant ? "light" : "dark"; });

}  // namespace
}  // namespace sorlen::ui
