/*
 * Opens the transactions list in the running desktop and checks its column widths in two phases.
 * At first the ten sections share the viewport equally; once one section has been resized, the
 * widths are recorded and must survive a change of window size unchanged.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListWidget>
#include <QTableView>

#include "ui/desktop_fixture.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

class TransactionsColumnsTest : public testing::DesktopTest {};

std::vector<int> Widths(QTableView* table) {
  std::vector<int> widths;
  for (int column = 0; column < table->horizontalHeader()->count(); ++column) {
    widths.push_back(table->columnWidth(column));
  }
  return widths;
}

TEST_F(TransactionsColumnsTest, TenEqualColumnsUntilThePersonWidensOne) {
  InsertAccount("Caja Principal");
  LoginAs("dueno", "Admin");
  auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  ui_.navList->setCurrentItem(items[0]);
  ui_.mainWindow->resize(1350, 720);
  QTableView* table = ui_.transactionList;
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return table->isVisible() && table->viewport()->width() > 1000; }));

  QHeaderView* header = table->horizontalHeader();
  ASSERT_EQ(header->count(), 10);
  EXPECT_EQ(header->sectionResizeMode(2), QHeaderView::Interactive) << "a header edge can be dragged";
  // Integer division drops the remainder: a viewport of 1203 gives 120 per column and leaves 3
  // over. The loop below therefore holds columns 0 to 8 to the share and leaves the last one out.
  const int share = table->viewport()->width() / 10;
  ASSERT_TRUE(WaitUntil([&] { return table->columnWidth(0) == table->viewport()->width() / 10; }));
  for (int column = 0; column < 9; ++column) EXPECT_EQ(table->columnWidth(column), share) << column;

  // A drag on the edge of "Descripción" resizes that section; the others keep theirs, also
  // when the window changes size afterwards.
  header->resizeSection(2, share + 200);
  const std::vector<int> widened = Widths(table);
  // Kept to tell when the smaller window has reached the table; comparing earlier would pass on
  // the old layout.
  const int wide = table->viewport()->width();
  ui_.mainWindow->resize(1250, 720);
  ASSERT_TRUE(WaitUntil([&] { return table->viewport()->width() < wide; }));
  // Gives a late relayout time to happen before the widths are compared.
  testing::Settle();
  EXPECT_EQ(Widths(table), widened);
}

}  // namespace
}  // namespace sorlen::ui
