/*
 * Feeds one-row pages of markup-like text to the table model and checks that both the cell text
 * and the tooltip show it exactly as typed.
 */
#include "ui/transaction_table_model.h"

#include <gtest/gtest.h>

#include "support/shown_text.h"

namespace sorlen::ui {
namespace {

TEST(TransactionTableModelTest, ToolTipsShowDescriptionsAndCategoriesAsTyped) {
  domain::User viewer;
  viewer.Role = "Admin";
  for (const char* typed : testing::kMarkupLikeTexts) {
    domain::TransactionSummary row;
    row.ID = 1;
    row.TransactionNumber = "ING-202507-0001";
    row.TransactionDate = *base::Date::FromYmd(2025, 7, 3);
    row.Description = typed;
    row.CategoryName = typed;
    row.CategoryType = "Ingreso";
    row.Amount = 10;
    TransactionTableModel model;
    model.SetPage({row}, viewer);
    for (int column : {TransactionTableModel::kDescription, TransactionTableModel::kCategory}) {
      const QModelIndex cell = model.index(0, column);
      EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(typed)) << typed;
      // The tooltip goes through ShownToolTip first, so it is what a person would read that must
      // match, not the raw string.
      EXPECT_EQ(testing::ShownToolTip(cell.data(Qt::ToolTipRole).toString()), QString::fromUtf8(typed)) << typed;
    }
    // The row sets no attachment, and that cell must answer with an invalid QVariant, not an empty
    // string.
    EXPECT_FALSE(model.index(0, TransactionTableModel::kAttachment).data(Qt::ToolTipRole).isValid());
  }
}

}  // namespace
}  // namespace sorlen::ui
