// People's text (names, descriptions, addresses) is shown as typed in tool tips, message boxes
// and the summary's budget rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <memory>

#include "support/qt_wait.h"
#include "support/shown_text.h"
#include "ui/components/budget_bar.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/plain_tool_tip.h"

namespace sorlen::ui::components {
namespace {

using testing::kMarkupLikeTexts;

// The shown text is compared, not the string PlainToolTip returns, so that string may be escaped
// as long as the reader sees what was typed.
TEST(PlainTextTest, ToolTipsShowTheTextAsTyped) {
  for (const char* typed : kMarkupLikeTexts) {
    EXPECT_EQ(testing::ShownToolTip(PlainToolTip(QString::fromUtf8(typed))), QString::fromUtf8(typed)) << typed;
  }
  EXPECT_EQ(testing::ShownToolTip(PlainToolTip(QStringLiteral("Ana & Luis"))), QStringLiteral("Ana & Luis"));
  // The toolkit shows nothing for an empty tool tip, so empty text must not be wrapped in markup.
  EXPECT_TRUE(PlainToolTip(QString()).isEmpty()) << "no text, no tool tip";
}

// The message box the presenter opened last, with the text of its message.
QPointer<QMessageBox> OpenBox() {
  QMessageBox* box = nullptr;
  // The result of the wait is ignored: on a timeout box stays null, and the caller has to check
  // for it. If several boxes are visible, the last one in the toolkit's list wins.
  testing::WaitUntil([&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<QMessageBox*>(window); found != nullptr && found->isVisible()) box = found;
    }
    return box != nullptr;
  });
  return box;
}

TEST(PlainTextTest, MessageBoxesShowNamesAsTyped) {
  auto presenter = NewMessageBoxPresenter();
  using Open = void (*)(DialogPresenter&, const QString&);
  // Lambdas without captures convert to plain function pointers, so the three kinds of box can
  // share one loop.
  const Open kOpeners[] = {
      [](DialogPresenter& p, const QString& text) { p.Error(nullptr, text, {}); },
      [](DialogPresenter& p, const QString& text) { p.Information(nullptr, QStringLiteral("Éxito"), text, {}); },
      [](DialogPresenter& p, const QString& text) {
        p.Confirmation(nullptr, QStringLiteral("Confirmar"), text, [](bool) {});
      },
  };
  for (const char* name : kMarkupLikeTexts) {
    const QString text = QStringLiteral("Cliente creado correctamente: ") + QString::fromUtf8(name);
    for (Open open : kOpeners) {
      open(*presenter, text);
      QPointer<QMessageBox> box = OpenBox();
      ASSERT_FALSE(box.isNull()) << name;
      // This is the object name the toolkit itself gives to the message label inside a
      // QMessageBox.
      auto* message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(testing::ShownText(message), text) << name;
      box->close();
      // The box may be deleted on closing, so the pointer is tested before it is used. Without
      // this wait, the next OpenBox could find the old box.
      testing::WaitUntil([&] { return box.isNull() || !box->isVisible(); });
      testing::Settle(0);
    }
  }
}

TEST(PlainTextTest, BudgetRowsShowTheCategoryAsTyped) {
  for (const char* name : kMarkupLikeTexts) {
    // The amounts agree with each other: 20 of 100 spent is 20 percent, leaves 80 and is not over
    // budget.
    domain::BudgetStatus status{.CategoryName = name,
                                .BudgetAmount = *base::Decimal::Parse("100"),
                                .SpentAmount = *base::Decimal::Parse("20"),
                                .PercentageUsed = 20,
                                .Remaining = *base::Decimal::Parse("80"),
                                .IsOverBudget = false};
    // The chart has no parent here, so the test owns it and frees it in each round.
    std::unique_ptr<QWidget> chart(NewBudgetStatusChart({status}, {}));
    bool shown = false;
    // One matching label is enough, as the chart may hold other labels too.
    for (QLabel* label : chart->findChildren<QLabel*>()) shown = shown || testing::ShownText(label) == QString::fromUtf8(name);
    EXPECT_TRUE(shown) << name;
  }
}

}  // namespace
}  // namespace sorlen::ui::components
