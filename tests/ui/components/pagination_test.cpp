/*
 * Checks the pagination bar from outside, through its named child buttons and its size list. Owner
 * plays the view that holds the bar: it supplies the row total, records each load the bar asks for
 * and refreshes the bar from within that load. The helpers click controls and read back a Face,
 * the visible state, so a test can compare numbers, highlight and arrows in one go. Tests that
 * first walk to a page clear the recorded loads afterwards, so that what remains comes from the
 * action under test.
 */
#include "ui/components/pagination.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_env.h"
#include "ui/components/importance.h"

namespace sorlen::ui::components {
namespace {

using Pages = std::vector<std::int64_t>;

// One call to the loader, in the order of its arguments: page, counted from 1, then rows per page.
struct Load {
  std::int64_t page;
  std::int64_t size;
  bool operator==(const Load&) const = default;
};

// Lets a failed comparison print the loads as "(2, 10)" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Load& load) {
  return out << "(" << load.page << ", " << load.size << ")";
}

// An owner as the views are: the total comes from its last load, and each load
// refreshes the bar on the spot, as the UI-thread loads do.
struct Owner {
  // Declared before the bar, as loads is, so both outlive the bar whose callbacks use them. Tests
  // change it directly to mimic rows that come and go.
  std::int64_t total = 0;
  std::vector<Load> loads;
  std::unique_ptr<Pagination> bar;

  explicit Owner(std::int64_t rows,
                 QStringList sizes = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50")})
      : total(rows) {
    // Both callbacks capture this, so an Owner must stay where it was built; a copy or move would
    // leave the bar calling the old address.
    bar = std::make_unique<Pagination>([this] { return total; },
                                       [this](std::int64_t page, std::int64_t size) {
                                         loads.push_back({page, size});
                                         // Runs inside the bar's own call to the loader. The bar
                                         // must have settled its new page by then, or this refresh
                                         // would draw the old one or ask for a load again.
                                         bar->Refresh();
                                       },
                                       std::move(sizes));
  }
};

// Gives null when no child has that name. Click checks for it, while the readers below rely on the
// button being there.
QToolButton* Button(const Pagination& bar, const QString& name) { return bar.findChild<QToolButton*>(name); }

// The bar has five fixed page buttons, numbered 0 to 4 by place, not by the page they show. Places
// without a page are hidden, so callers must skip those.
std::vector<QToolButton*> PageButtons(const Pagination& bar) {
  std::vector<QToolButton*> buttons;
  for (int i = 0; i < 5; ++i) buttons.push_back(Button(bar, QStringLiteral("pageButton%1").arg(i)));
  return buttons;
}

Pages ShownPages(const Pagination& bar) {
  Pages shown;
  for (QToolButton* button : PageButtons(bar)) {
    // isHidden rather than isVisible: the bar is not on screen in most of these tests, and
    // isVisible would then be false for each button.
    if (!button->isHidden()) shown.push_back(button->text().toLongLong());
  }
  return shown;
}

// Returns nothing when no shown button is checked, and reports a failure when two are. It also
// checks the look of the shown buttons, so each call carries that test with it.
std::optional<std::int64_t> HighlightedPage(const Pagination& bar) {
  std::optional<std::int64_t> highlighted;
  for (QToolButton* button : PageButtons(bar)) {
    if (button->isHidden()) continue;
    // The current page stands out at high importance, every other page is medium.
    EXPECT_EQ(ImportanceOf(button), button->isChecked() ? Importance::kHigh : Importance::kMedium)
        << button->text().toStdString();
    if (!button->isChecked()) continue;
    EXPECT_FALSE(highlighted.has_value()) << "two pages highlighted";
    highlighted = button->text().toLongLong();
  }
  return highlighted;
}

// The assertion leaves this helper, not the calling test. A click on a disabled button is ignored
// by the toolkit and passes here without notice.
void Click(const Pagination& bar, const QString& name) {
  QToolButton* button = Button(bar, name);
  ASSERT_NE(button, nullptr) << name.toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

void ClickPage(const Pagination& bar, std::int64_t page) {
  for (QToolButton* button : PageButtons(bar)) {
    if (!button->isHidden() && button->text().toLongLong() == page) {
      QTest::mouseClick(button, Qt::LeftButton);
      // The click renumbers the buttons while the loop is running, so going on could click twice.
      // With 6 to 10 shown, page 7 is at place 1; after the click 5 to 9 are shown and page 7 is
      // at place 2, which the loop has yet to reach.
      return;
    }
  }
  FAIL() << "page " << page << " is not shown";
}

// Through the list as a person picks, which reports the pick even when it is the shown size.
void PickSize(const Pagination& bar, const QString& size) {
  auto* select = bar.findChild<QComboBox*>(QStringLiteral("pageSizeSelect"));
  ASSERT_NE(select, nullptr);
  // findText gives -1 for a size that is not offered, which the next check turns into a failure.
  const int row = select->findText(size);
  ASSERT_GE(row, 0) << size.toStdString();
  // The list must be open for Return to count as a pick. Setting the select's index from code
  // would give no change signal when the row is already the current one.
  select->showPopup();
  QAbstractItemView* list = select->view();
  list->setCurrentIndex(select->model()->index(row, 0));
  QTest::keyClick(list, Qt::Key_Return);
}

// The bar's face: which numbers show, which one is lit, and which arrows work.
struct Face {
  Pages shown;
  std::optional<std::int64_t> highlighted;
  bool back;
  bool forward;
  bool operator==(const Face&) const = default;
};

// Prints a failed comparison in readable form, with "none" when no page is lit.
std::ostream& operator<<(std::ostream& out, const Face& face) {
  out << "pages [";
  for (std::int64_t page : face.shown) out << " " << page;
  out << " ] lit " << (face.highlighted ? std::to_string(*face.highlighted) : "none") << " back "
      << face.back << " forward " << face.forward;
  return out;
}

// Reads one arrow of each pair and expects its partner to agree, so a Face needs just two flags
// for four arrows.
Face FaceOf(const Pagination& bar) {
  const bool back = Button(bar, QStringLiteral("firstPageButton"))->isEnabled();
  const bool forward = Button(bar, QStringLiteral("nextPageButton"))->isEnabled();
  EXPECT_EQ(Button(bar, QStringLiteral("previousPageButton"))->isEnabled(), back);
  EXPECT_EQ(Button(bar, QStringLiteral("lastPageButton"))->isEnabled(), forward);
  return {ShownPages(bar), HighlightedPage(bar), back, forward};
}

// The page must exist: past the last page the forward button is disabled, the clicks do nothing
// and the loop would not end.
void GoForwardTo(Owner& owner, std::int64_t page) {
  while (owner.bar->GetCurrentPage() < page) Click(*owner.bar, QStringLiteral("nextPageButton"));
}

// The window is up to five pages around the current one, pushed back inside the range at either
// end. With 100 rows of 10, page 4 shows 2 to 6, while page 9 would give 7 to 11 and shows 6 to
// 10. A part page counts as a page, so 51 rows make 6, and no rows still make page 1.
TEST(PaginationTest, WindowOfPageNumbers) {
  struct Case {
    const char* name;
    std::int64_t total;
    QString size;
    std::int64_t page;
    // Empty means the total stays as it is; 0 is a real value here, the case where the rows are
    // gone.
    std::optional<std::int64_t> shrunk_total;
    Face want;
    std::int64_t want_page;
  };
  const Case cases[] = {
      {"nothing loaded", 0, "10", 1, {}, {{1}, 1, false, false}, 1},
      {"30 rows", 30, "10", 1, {}, {{1, 2, 3}, 1, false, true}, 1},
      {"one row over a page", 11, "10", 2, {}, {{1, 2}, 2, true, false}, 2},
      {"45 rows fill 5 pages", 45, "10", 5, {}, {{1, 2, 3, 4, 5}, 5, true, false}, 5},
      {"51 rows fill 6 pages", 51, "10", 6, {}, {{2, 3, 4, 5, 6}, 6, true, false}, 6},
      {"100 rows, page 1", 100, "10", 1, {}, {{1, 2, 3, 4, 5}, 1, false, true}, 1},
      {"100 rows, page 3", 100, "10", 3, {}, {{1, 2, 3, 4, 5}, 3, true, true}, 3},
      {"100 rows, page 4", 100, "10", 4, {}, {{2, 3, 4, 5, 6}, 4, true, true}, 4},
      {"100 rows, page 9", 100, "10", 9, {}, {{6, 7, 8, 9, 10}, 9, true, true}, 9},
      {"100 rows, page 10", 100, "10", 10, {}, {{6, 7, 8, 9, 10}, 10, true, false}, 10},
      {"4 pages, page 4", 40, "10", 4, {}, {{1, 2, 3, 4}, 4, true, false}, 4},
      {"100 rows of 20, page 5", 100, "20", 5, {}, {{1, 2, 3, 4, 5}, 5, true, false}, 5},
      // The list would show an empty page 7: the bar loads the last page instead.
      {"page 7, total shrank to 20", 100, "10", 7, 20, {{1, 2}, 2, true, false}, 2},
      {"page 7, total shrank to 0", 100, "10", 7, 0, {{1}, 1, false, false}, 1},
      {"page 3, total shrank to 30", 100, "10", 3, 30, {{1, 2, 3}, 3, true, false}, 3},
  };
  for (const auto& c : cases) {
    // With a single size on offer, the bar starts at that size and no pick is needed.
    Owner owner(c.total, {c.size});
    GoForwardTo(owner, c.page);
    ASSERT_EQ(owner.bar->GetCurrentPage(), c.page) << c.name;
    owner.loads.clear();
    if (c.shrunk_total) {
      owner.total = *c.shrunk_total;
      owner.bar->Refresh();
    }

    EXPECT_EQ(FaceOf(*owner.bar), c.want) << c.name;
    EXPECT_EQ(owner.bar->GetCurrentPage(), c.want_page) << c.name;
    // A load is due just when the refresh had to move the page. Page 7 with 20 rows left loads {2,
    // 10}; page 3 with 30 rows left is still valid and loads nothing.
    const std::vector<Load> want_loads =
        c.want_page == c.page ? std::vector<Load>{} : std::vector<Load>{{c.want_page, c.size.toLongLong()}};
    EXPECT_EQ(owner.loads, want_loads) << c.name;
  }
}

TEST(PaginationTest, ControlsCallTheLoader) {
  Owner owner(100);
  Pagination& bar = *owner.bar;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<Load> want_loads;
    std::int64_t want_page;
    std::int64_t want_size;
  };
  // The steps share one bar and build on each other, so their order matters. Picking size 20 on
  // page 4 goes back to page 1, and "last at 20" is then 100 / 20 = page 5.
  const Step steps[] = {
      {"next", [&] { Click(bar, QStringLiteral("nextPageButton")); }, {{2, 10}}, 2, 10},
      {"last", [&] { Click(bar, QStringLiteral("lastPageButton")); }, {{10, 10}}, 10, 10},
      {"previous", [&] { Click(bar, QStringLiteral("previousPageButton")); }, {{9, 10}}, 9, 10},
      {"page 7", [&] { ClickPage(bar, 7); }, {{7, 10}}, 7, 10},
      {"the shown page again", [&] { ClickPage(bar, 7); }, {{7, 10}}, 7, 10},
      {"first", [&] { Click(bar, QStringLiteral("firstPageButton")); }, {{1, 10}}, 1, 10},
      {"page 4", [&] { ClickPage(bar, 4); }, {{4, 10}}, 4, 10},
      {"size 20", [&] { PickSize(bar, QStringLiteral("20")); }, {{1, 20}}, 1, 20},
      {"page 3 at 20", [&] { ClickPage(bar, 3); }, {{3, 20}}, 3, 20},
      {"last at 20", [&] { Click(bar, QStringLiteral("lastPageButton")); }, {{5, 20}}, 5, 20},
      {"size 20 again", [&] { PickSize(bar, QStringLiteral("20")); }, {{1, 20}}, 1, 20},
      // The rows went away before the bar was refreshed: "last" is still enabled.
      {"last with no rows", [&] {
         // The last page of no rows is 1, so the loader is asked for {1, 20} and not for page 0.
         owner.total = 0;
         Click(bar, QStringLiteral("lastPageButton"));
       }, {{1, 20}}, 1, 20},
  };
  for (const auto& step : steps) {
    // Cleared per step, so the comparison also catches a step that loads twice.
    owner.loads.clear();
    step.act();
    EXPECT_EQ(owner.loads, step.want_loads) << step.what;
    EXPECT_EQ(bar.GetCurrentPage(), step.want_page) << step.what;
    EXPECT_EQ(bar.GetPageSize(), step.want_size) << step.what;
    // After every step the lit number is the page the owner was last asked for.
    EXPECT_EQ(HighlightedPage(bar), step.want_page) << step.what;
  }
}

TEST(PaginationTest, ResetToFirstPageMovesTheBarWithoutLoading) {
  Owner owner(100);
  GoForwardTo(owner, 7);
  owner.loads.clear();

  // A search: the owner loads page 1 itself, then refreshes the bar.
  owner.total = 25;
  // The bar reads the new total during the reset: 25 rows of 10 give pages 1 to 3 without a
  // refresh by the owner.
  owner.bar->ResetToFirstPage();

  EXPECT_TRUE(owner.loads.empty());
  EXPECT_EQ(owner.bar->GetCurrentPage(), 1);
  EXPECT_EQ(FaceOf(*owner.bar), (Face{{1, 2, 3}, 1, false, true}));
  // Going on to page 2 shows that the reset moved the bar's own position, not just its looks.
  Click(*owner.bar, QStringLiteral("nextPageButton"));
  EXPECT_EQ(owner.loads, (std::vector<Load>{{2, 10}}));
}

// A positive number in the first entry sets the page size, and an empty list brings the bar's own
// five sizes. With "many" or "0" first, the size is 10 although the select still stands on its
// first row.
TEST(PaginationTest, SizesOfferedAndFirstSize) {
  struct Case {
    const char* name;
    QStringList options;
    QStringList want_entries;
    std::int64_t want_size;
  };
  const Case cases[] = {
      {"owner's sizes", {"10", "20", "50", "100"}, {"10", "20", "50", "100"}, 10},
      {"none given", {}, {"5", "10", "20", "50", "100"}, 5},
      {"first is no number", {"many", "10"}, {"many", "10"}, 10},
      {"first is zero", {"0", "10"}, {"0", "10"}, 10},
  };
  for (const auto& c : cases) {
    Owner owner(100, c.options);
    auto* select = owner.bar->findChild<QComboBox*>(QStringLiteral("pageSizeSelect"));
    ASSERT_NE(select, nullptr) << c.name;
    QStringList entries;
    for (int i = 0; i < select->count(); ++i) entries << select->itemText(i);
    EXPECT_EQ(entries, c.want_entries) << c.name;
    EXPECT_EQ(select->currentIndex(), 0) << c.name;
    EXPECT_EQ(owner.bar->GetPageSize(), c.want_size) << c.name;
    EXPECT_EQ(owner.bar->GetCurrentPage(), 1) << c.name;
    // Building the bar loads nothing.
    EXPECT_TRUE(owner.loads.empty()) << c.name;
  }
}

TEST(PaginationTest, SizeThatIsNoNumberChangesNothing) {
  Owner owner(100, {QStringLiteral("10"), QStringLiteral("12x"), QStringLiteral("veinte")});
  GoForwardTo(owner, 3);
  owner.loads.clear();
  // "12x" must be refused whole, not read as 12.
  for (const QString& size : {QStringLiteral("12x"), QStringLiteral("veinte")}) {
    ::testing::internal::CaptureStdout();
    // The capture spans just the pick, so the printed text can hold nothing but its message.
    PickSize(*owner.bar, size);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(printed.rfind("Error parsing page size: ", 0), 0u) << printed;
    EXPECT_NE(printed.find(size.toStdString()), std::string::npos) << printed;
    EXPECT_TRUE(owner.loads.empty()) << size.toStdString();
    EXPECT_EQ(owner.bar->GetPageSize(), 10) << size.toStdString();
    EXPECT_EQ(owner.bar->GetCurrentPage(), 3) << size.toStdString();
  }
}

TEST(PaginationTest, WithoutLoaderTheControlsDoNothing) {
  std::int64_t total = 100;
  // The total is captured by reference and declared first, so it outlives the bar.
  Pagination bar([&] { return total; }, nullptr, {QStringLiteral("10"), QStringLiteral("20")});
  Click(bar, QStringLiteral("nextPageButton"));
  ClickPage(bar, 3);
  ClickPage(bar, 1);
  PickSize(bar, QStringLiteral("10"));
  // Without a loader the page must not move either, or the bar would show a page nobody loaded.
  EXPECT_EQ(bar.GetCurrentPage(), 1);
  EXPECT_EQ(FaceOf(bar), (Face{{1, 2, 3, 4, 5}, 1, false, true}));
}

TEST(PaginationTest, Screenshot) {
  Owner owner(100, {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")});
  GoForwardTo(owner, 4);
  // The width is fixed and the height comes from the size hint, so the picture holds the whole bar
  // without spare space.
  owner.bar->resize(640, owner.bar->sizeHint().height());
  owner.bar->show();
  const QString dir = QString::fromStdString((sorlen::testing::TestOutputDir() / "screens").string());
  ASSERT_TRUE(QDir().mkpath(dir));
  EXPECT_TRUE(owner.bar->grab().save(dir + QStringLiteral("/pagination-100-10-page4.png")));
  owner.loads.clear();
  owner.total = 0;
  // With no rows left the bar falls back from page 4 to page 1, the state of the second picture.
  owner.bar->Refresh();
  EXPECT_TRUE(owner.bar->grab().save(dir + QStringLiteral("/pagination-0-10-page1.png")));
}

}  // namespace
}  // namespace sorlen::ui::components
