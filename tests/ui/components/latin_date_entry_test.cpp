/*
 * Checks a date field that takes DD/MM/YYYY text and offers a calendar dialog for picking a day.
 * The text is the source of everything: the date, the validity mark and the change signal are all
 * expected to follow from it, whether it was typed, set in code or written by a calendar pick. The
 * calendar tests press the real button, act on the dialog's day grid and then flush deferred
 * deletions to see the dialog go. The dialog belongs to the window around the entry, so it can
 * outlive the entry, and one test relies on that.
 */
#include "ui/components/latin_date_entry.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "support/qt_wait.h"

namespace sorlen::ui::components {
namespace {

using base::Date;

// Call it only with days that exist: the optional is dereferenced without a check.
Date Day(int year, unsigned month, unsigned day) { return *Date::FromYmd(year, month, day); }

QString Latin(Date date) { return QString::fromStdString(date.ToLatin()); }

// A closed dialog waits for the event loop before it is deleted; this carries out the waiting
// deletions at once.
void DeletePendingWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The entry shows exactly one of two faces: valid and plain, or invalid with a red frame and a hint.
void ExpectValidity(const LatinDateEntry& entry, bool valid, const QString& context) {
  const QLineEdit* line = entry.Entry();
  EXPECT_EQ(entry.IsValid(), valid) << context.toStdString();
  // A property that was never set reads as false here, so an untouched entry counts as valid.
  EXPECT_EQ(line->property("invalid").toBool(), !valid) << context.toStdString();
  EXPECT_EQ(line->toolTip(), valid ? QString() : QStringLiteral("Fecha inválida: use el formato DD/MM/YYYY"))
      << context.toStdString();
}

// Gives null if the button is missing, so callers assert on the result. The dialog is not theirs
// to delete, and most callers keep it in a QPointer because it may vanish on a later flush.
QDialog* PressCalendarButton(LatinDateEntry& entry) {
  auto* button = entry.findChild<QToolButton*>(QStringLiteral("calendarButton"));
  if (button == nullptr) return nullptr;
  QTest::mouseClick(button, Qt::LeftButton);
  return entry.CalendarDialog();
}

QCalendarWidget* CalendarOf(QDialog* dialog) { return dialog->findChild<QCalendarWidget*>(); }

QTableView* DayGrid(QCalendarWidget* calendar) { return calendar->findChild<QTableView*>(); }

// The day grid is a private table model: the shown month's days follow its first "1"
// (cells before it hold the previous month's last days), after the header row and week column.
void ClickDay(QCalendarWidget* calendar, int day) {
  // Because ASSERT and FAIL return from a void function only, a failure in here ends the helper
  // and not the test that called it.
  QTableView* grid = DayGrid(calendar);
  ASSERT_NE(grid, nullptr);
  const QAbstractItemModel* model = grid->model();
  // A visible header takes up the first row or column of the model. Skipping it also keeps week
  // number 1 from being taken for day 1.
  const int firstRow = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
  const int firstColumn = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
  int counted = 0;
  for (int row = firstRow; row < model->rowCount(); ++row) {
    for (int column = firstColumn; column < model->columnCount(); ++column) {
      const QModelIndex cell = model->index(row, column);
      // Cells are passed over until the first "1", then each one counts. With 29, 30 and 31 in
      // front, the fourth cell makes the count 1 and day 21 lies twenty cells further on.
      if (counted == 0 && cell.data().toInt() != 1) continue;
      if (++counted == day) {
        // A table view takes mouse input on its viewport, and visualRect is given in viewport
        // coordinates, so the two fit together.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        return;
      }
    }
  }
  FAIL() << "day " << day << " is not on the shown page";
}

void PressEnterOn(QCalendarWidget* calendar, int day) {
  // The day must be selected first, since Return acts on the current selection. The page shown
  // supplies the year and month.
  calendar->setSelectedDate(QDate(calendar->yearShown(), calendar->monthShown(), day));
  QTest::keyClick(DayGrid(calendar), Qt::Key_Return);
}

class LatinDateEntryTest : public ::testing::Test {
 protected:
  // By now the test's local widgets are gone; flushing here keeps a closed dialog from lingering
  // into the next test.
  void TearDown() override { DeletePendingWidgets(); }
};

TEST_F(LatinDateEntryTest, StartsEmptyValidAndWithoutDate) {
  LatinDateEntry entry;
  EXPECT_TRUE(entry.Entry()->text().isEmpty());
  EXPECT_EQ(entry.Entry()->placeholderText(), QStringLiteral("DD/MM/YYYY"));
  EXPECT_FALSE(entry.Date().has_value());
  // Empty text has no date yet counts as valid, so IsValid and Date().has_value() are not
  // interchangeable.
  ExpectValidity(entry, true, QStringLiteral("new entry"));
  auto* button = entry.findChild<QToolButton*>(QStringLiteral("calendarButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->text().isEmpty());
  EXPECT_FALSE(button->icon().isNull());
  EXPECT_EQ(entry.CalendarDialog(), nullptr);
}

// Every road into the text keeps Date equal to the text's parse.
TEST_F(LatinDateEntryTest, TextDecidesDateAndValidity) {
  struct Case {
    QString text;
    std::optional<Date> want;
  };
  // Parsing is strict: two digits for day and month, four for the year, slashes between them and
  // no surrounding spaces. 29/02 exists in 2024 but not in 2025, and digits from another script
  // are refused even in the right shape.
  const Case cases[] = {
      {QStringLiteral("29/02/2024"), Day(2024, 2, 29)},
      {QStringLiteral("01/01/0001"), Day(1, 1, 1)},
      {QStringLiteral("31/12/9999"), Day(9999, 12, 31)},
      {QStringLiteral("29/02/2025"), std::nullopt},
      {QStringLiteral("31/04/2026"), std::nullopt},
      {QStringLiteral("00/01/2026"), std::nullopt},
      {QStringLiteral("01/13/2026"), std::nullopt},
      {QStringLiteral("1/2/2026"), std::nullopt},
      {QStringLiteral("01-02-2026"), std::nullopt},
      {QStringLiteral("01/02/26"), std::nullopt},
      {QStringLiteral(" 01/02/2026"), std::nullopt},
      {QStringLiteral("01/02/2026 "), std::nullopt},
      {QStringLiteral("01/02/2026x"), std::nullopt},
      {QStringLiteral("٠١/٠٢/٢٠٢٦"), std::nullopt},
  };
  struct Road {
    const char* name;
    std::function<void(LatinDateEntry&, const QString&)> write;
  };
  // The typed road passes through each partial text on its way. It skips the case with non-ASCII
  // digits, because the Latin-1 and UTF-8 bytes of a text agree only when it is pure ASCII.
  const Road roads[] = {
      {"typed", [](LatinDateEntry& e, const QString& t) { QTest::keyClicks(e.Entry(), t); }},
      {"SetText", [](LatinDateEntry& e, const QString& t) { e.SetText(t); }},
      {"Entry()->setText", [](LatinDateEntry& e, const QString& t) { e.Entry()->setText(t); }},
  };
  for (const auto& road : roads) {
    for (const auto& c : cases) {
      // Key clicks carry Latin-1 characters only.
      if (std::string_view(road.name) == "typed" && c.text.toLatin1() != c.text.toUtf8()) continue;
      const QString context = QString::fromLatin1(road.name) + QStringLiteral(": '") + c.text + QStringLiteral("'");
      LatinDateEntry entry;
      road.write(entry, c.text);
      // Bad input stays in the field exactly as written; it is flagged, not corrected or dropped.
      EXPECT_EQ(entry.Entry()->text(), c.text) << context.toStdString();
      EXPECT_EQ(entry.Date(), c.want) << context.toStdString();
      // No case here is empty, so being valid and having a date come to the same thing.
      ExpectValidity(entry, c.want.has_value(), context);
    }
  }
}

TEST_F(LatinDateEntryTest, ClearingLeavesNoDateAndValid) {
  // One start has a date to lose and the other has an error mark to lose; clearing must remove
  // both.
  const QString starts[] = {QStringLiteral("15/08/2025"), QStringLiteral("31/04/2026")};
  struct Road {
    const char* name;
    std::function<void(LatinDateEntry&)> clear;
  };
  const Road roads[] = {
      {"select all and delete",
       [](LatinDateEntry& e) {
         QTest::keyClick(e.Entry(), Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(e.Entry(), Qt::Key_Delete);
       }},
      {"SetText", [](LatinDateEntry& e) { e.SetText(QString()); }},
      {"Entry()->clear", [](LatinDateEntry& e) { e.Entry()->clear(); }},
  };
  for (const auto& road : roads) {
    for (const auto& start : starts) {
      const QString context = QString::fromLatin1(road.name) + QStringLiteral(" after ") + start;
      LatinDateEntry entry;
      entry.SetText(start);
      road.clear(entry);
      EXPECT_TRUE(entry.Entry()->text().isEmpty()) << context.toStdString();
      EXPECT_FALSE(entry.Date().has_value()) << context.toStdString();
      ExpectValidity(entry, true, context);
    }
  }
}

TEST_F(LatinDateEntryTest, SetDateWritesTheDayAndKeepsIt) {
  struct Case {
    Date date;
    QString text;
    // False when the written text does not parse back, which leaves the entry without a date
    // although SetDate was given one.
    bool kept;
  };
  const Case cases[] = {
      {Day(2024, 2, 29), QStringLiteral("29/02/2024"), true},
      {Day(2026, 1, 5), QStringLiteral("05/01/2026"), true},
      {Day(1, 1, 1), QStringLiteral("01/01/0001"), true},
      {Day(9999, 12, 31), QStringLiteral("31/12/9999"), true},
      // Five digits do not fit DD/MM/YYYY: the text shows it and is flagged.
      {Day(10000, 1, 1), QStringLiteral("01/01/10000"), false},
  };
  for (const auto& c : cases) {
    // The last starting text equals the one to be written, so the line edit sees no change, and
    // the result must still be right.
    for (const QString& before : {QString(), QStringLiteral("garbage"), c.text}) {
      const QString context = c.text + QStringLiteral(" over '") + before + QStringLiteral("'");
      LatinDateEntry entry;
      entry.SetText(before);
      entry.SetDate(c.date);
      EXPECT_EQ(entry.Entry()->text(), c.text) << context.toStdString();
      EXPECT_EQ(entry.Date(), c.kept ? std::optional(c.date) : std::nullopt) << context.toStdString();
      ExpectValidity(entry, c.kept, context);
    }
  }
}

TEST_F(LatinDateEntryTest, SignalsOnlyWhenTheDateChanges) {
  LatinDateEntry entry;
  std::vector<std::optional<Date>> seen;
  // Connected once for all steps; the list is emptied before each step so that it holds only that
  // step's signals.
  QObject::connect(&entry, &LatinDateEntry::dateChanged, [&](std::optional<Date> d) { seen.push_back(d); });

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::optional<Date>> want;
  };
  // Steps share one entry, so each starts from the text the previous one left. Typing ten
  // characters gives a single signal because the partial texts have no date, and the extra key
  // turns the text into "16/08/20251", which loses the date once. Going from bad text to other bad
  // text, or to empty, is no change of date.
  const Step steps[] = {
      {"type a date", [&] { QTest::keyClicks(entry.Entry(), QStringLiteral("15/08/2025")); }, {Day(2025, 8, 15)}},
      {"same text again", [&] { entry.SetText(QStringLiteral("15/08/2025")); }, {}},
      {"same day by SetDate", [&] { entry.SetDate(Day(2025, 8, 15)); }, {}},
      {"another day", [&] { entry.SetDate(Day(2025, 8, 16)); }, {Day(2025, 8, 16)}},
      {"one more key", [&] { QTest::keyClick(entry.Entry(), Qt::Key_1); }, {std::nullopt}},
      {"other bad text", [&] { entry.SetText(QStringLiteral("nope")); }, {}},
      {"clear", [&] { entry.Entry()->clear(); }, {}},
  };
  for (const auto& step : steps) {
    seen.clear();
    step.act();
    EXPECT_EQ(seen, step.want) << step.what;
  }
}

TEST_F(LatinDateEntryTest, CalendarOpensAtTheMonthOfTheDateOrToday) {
  const Date today = Date::Today();
  struct Case {
    const char* text;
    Date shown;
  };
  // Empty, impossible and unshowable dates all fall back to today, so the button opens a usable
  // calendar even over bad text.
  const Case cases[] = {
      {"29/02/2024", Day(2024, 2, 29)},
      {"05/11/1999", Day(1999, 11, 5)},
      {"", today},
      {"31/04/2026", today},
      // Year 0 is a day to the parser but has no page in the calendar.
      {"01/01/0000", today},
  };
  for (const auto& c : cases) {
    QWidget window;
    auto* entry = new LatinDateEntry(&window);
    entry->SetText(QString::fromLatin1(c.text));
    QDialog* dialog = PressCalendarButton(*entry);
    ASSERT_NE(dialog, nullptr) << c.text;
    EXPECT_TRUE(dialog->isVisible()) << c.text;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Seleccionar Fecha")) << c.text;
    // The parent is the surrounding window and not the entry, which is also the window that the
    // modality blocks.
    EXPECT_EQ(dialog->parentWidget(), &window) << c.text;
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal) << c.text;
    QCalendarWidget* calendar = CalendarOf(dialog);
    ASSERT_NE(calendar, nullptr) << c.text;
    EXPECT_EQ(calendar->yearShown(), c.shown.Year()) << c.text;
    EXPECT_EQ(calendar->monthShown(), static_cast<int>(c.shown.Month())) << c.text;
    EXPECT_EQ(calendar->selectedDate(), QDate(c.shown.Year(), int(c.shown.Month()), int(c.shown.Day()))) << c.text;
    // Opening the calendar changes nothing by itself.
    EXPECT_EQ(entry->Entry()->text(), QString::fromLatin1(c.text)) << c.text;
  }
}

TEST_F(LatinDateEntryTest, PickingADayWritesItAndCloses) {
  struct Road {
    const char* name;
    std::function<void(QCalendarWidget*, int)> pick;
  };
  // Both helpers take a calendar and a day, so mouse and keyboard go through the same checks.
  const Road roads[] = {{"click", ClickDay}, {"Enter", PressEnterOn}};
  const QString starts[] = {QStringLiteral("10/02/2024"), QStringLiteral("31/04/2026")};
  for (const auto& road : roads) {
    for (const auto& start : starts) {
      const std::string context = std::string(road.name) + " from " + start.toStdString();
      LatinDateEntry entry;
      entry.SetText(start);
      std::vector<std::optional<Date>> seen;
      QObject::connect(&entry, &LatinDateEntry::dateChanged, [&](std::optional<Date> d) { seen.push_back(d); });
      QPointer<QDialog> dialog = PressCalendarButton(entry);
      ASSERT_TRUE(dialog) << context;
      QCalendarWidget* calendar = CalendarOf(dialog);
      // Taken from the page shown, because the impossible start opens on the current month: from
      // 10/02/2024 the pick is 21/02/2024, from 31/04/2026 it is the 21st of this month. Day 21
      // exists in every month.
      const Date want = Day(calendar->yearShown(), static_cast<unsigned>(calendar->monthShown()), 21);

      road.pick(calendar, 21);

      EXPECT_EQ(entry.Entry()->text(), Latin(want)) << context;
      EXPECT_EQ(entry.Date(), want) << context;
      // Exactly one signal: neither moving the selection nor closing the dialog may add another.
      EXPECT_EQ(seen, std::vector<std::optional<Date>>{want}) << context;
      ExpectValidity(entry, true, QString::fromStdString(context));
      // The pick hides the dialog but only schedules its deletion, so the pointer is still set
      // here and turns null after the flush.
      ASSERT_TRUE(dialog) << context;
      EXPECT_FALSE(dialog->isVisible()) << context;
      DeletePendingWidgets();
      EXPECT_FALSE(dialog) << context;
      EXPECT_EQ(entry.CalendarDialog(), nullptr) << context;
    }
  }
}

TEST_F(LatinDateEntryTest, CloseButtonChangesNothing) {
  for (const QString& start : {QString(), QStringLiteral("10/02/2024"), QStringLiteral("31/04/2026")}) {
    const std::string context = "from '" + start.toStdString() + "'";
    LatinDateEntry entry;
    entry.SetText(start);
    // Kept as an optional, so the empty and impossible starts are compared as having no date.
    const std::optional<Date> before = entry.Date();
    int signals_seen = 0;
    QObject::connect(&entry, &LatinDateEntry::dateChanged, [&] { ++signals_seen; });
    QPointer<QDialog> dialog = PressCalendarButton(entry);
    ASSERT_TRUE(dialog) << context;
    QPushButton* close = nullptr;
    // The button is found by its caption, so that text is part of what this test fixes.
    for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons()) {
      if (b->text() == QStringLiteral("Cerrar")) close = qobject_cast<QPushButton*>(b);
    }
    ASSERT_NE(close, nullptr) << context;
    // A page turned inside the calendar is not a pick.
    CalendarOf(dialog)->showNextMonth();

    QTest::mouseClick(close, Qt::LeftButton);

    // Readable because closing has not deleted the dialog yet; the flush further down does.
    EXPECT_FALSE(dialog->isVisible()) << context;
    EXPECT_EQ(entry.Entry()->text(), start) << context;
    EXPECT_EQ(entry.Date(), before) << context;
    EXPECT_EQ(signals_seen, 0) << context;
    DeletePendingWidgets();
    EXPECT_FALSE(dialog) << context;
  }
}

TEST_F(LatinDateEntryTest, EachPressBuildsAFreshCalendar) {
  LatinDateEntry entry;
  entry.SetDate(Day(2024, 2, 10));
  QPointer<QDialog> first = PressCalendarButton(entry);
  ASSERT_TRUE(first);
  // Moves the first calendar far from the entry's date. If the second one then shows February
  // 2024, its page came from the entry and not from the old dialog.
  CalendarOf(first)->setCurrentPage(2030, 7);

  // A second press replaces the first calendar instead of stacking another.
  QPointer<QDialog> second = PressCalendarButton(entry);
  ASSERT_TRUE(second);
  EXPECT_NE(first.data(), second.data());
  // Either outcome is fine: the first dialog may be deleted already or just hidden and waiting for
  // it.
  EXPECT_FALSE(first && first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(CalendarOf(second)->yearShown(), 2024);
  EXPECT_EQ(CalendarOf(second)->monthShown(), 2);
}

// A form may be torn down while its calendar is still up; a late pick must not reach it.
TEST_F(LatinDateEntryTest, PickAfterTheEntryIsGoneIsIgnored) {
  QWidget window;
  auto* entry = new LatinDateEntry(&window);
  QPointer<QDialog> dialog = PressCalendarButton(*entry);
  ASSERT_TRUE(dialog);
  // The dialog survives this because the window owns it. The click that follows must find no live
  // connection back to the entry.
  delete entry;
  ClickDay(CalendarOf(dialog), 21);
  EXPECT_TRUE(dialog);
}

// A switch of theme while a form is open: the entry's field and its calendar icon take the new
// colours, as the rest of the form does.
TEST_F(LatinDateEntryTest, TheEntryAndItsIconFollowASwitchOfTheme) {
  // The palette belongs to the whole application, so it is saved here and put back before the
  // checks; no assertion stands between the switch and the restore, as an early return would leave
  // later tests with the new colours.
  const QPalette before = QApplication::palette();
  QPalette after = before;
  after.setColor(QPalette::Base, QColor(0xfa, 0xfa, 0xf5));
  after.setColor(QPalette::ButtonText, QColor(0x20, 0x30, 0x40));
  QWidget window;
  auto* entry = new LatinDateEntry(&window);
  window.show();
  ASSERT_TRUE(testing::WindowExposed(&window));
  entry->SetText(QStringLiteral("31/02/2024"));  // the invalid face too keeps its style sheet

  QApplication::setPalette(after);
  // The result is stored instead of asserted, and the wait gives the field time to receive the new
  // palette.
  const bool followed = testing::WaitUntil(
      [&] { return entry->Entry()->palette().color(QPalette::Base) == after.color(QPalette::Base); });
  // Rendered while the new palette is still active, since the icon may change back once the old
  // one returns.
  const QImage icon = entry->findChild<QToolButton*>(QStringLiteral("calendarButton"))
                          ->icon()
                          .pixmap(QSize(24, 24))
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32);
  QApplication::setPalette(before);
  EXPECT_TRUE(followed) << entry->Entry()->palette().color(QPalette::Base).name().toStdString();
  int inked = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QColor colour = icon.pixelColor(x, y);
      // Smoothed edge pixels are partly transparent and their colour can be rounded, so only fully
      // opaque ones are compared.
      if (colour.alpha() != 255) continue;
      EXPECT_EQ(colour.rgb(), after.color(QPalette::ButtonText).rgb()) << x << "," << y;
      ++inked;
    }
  }
  // Without this a blank icon would pass, as the loop would have compared nothing.
  EXPECT_GT(inked, 0);
}

}  // namespace
}  // namespace sorlen::ui::components
