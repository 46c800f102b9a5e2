/*
 * Sends made-up enter and leave events to a label in a shown window and checks the pop-up that
 * carries its tooltip. The fixture owns the window, the window owns the label, and the pop-up is
 * looked for among the label's own children. Hidden pop-ups are deleted through Qt's deferred
 * deletion, so the tests flush those events before they count what is left.
 */
#include "ui/components/hoverable_label.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "support/test_env.h"

namespace sorlen::ui::components {
namespace {

// Deferred deletions normally wait for control to return to an event loop, which these tests do
// not run; the null receiver means the pending ones of all objects in this thread.
void DeletePendingWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Sending the event straight to the label makes the result independent of where the real mouse
// pointer is.
void PointerIn(HoverableLabel& label) {
  QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(label.mapToGlobal(QPoint(2, 2))));
  QCoreApplication::sendEvent(&label, &event);
}

void PointerOut(HoverableLabel& label) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(&label, &event);
}

// A window with the label somewhere inside it, so positions are not all zero.
class HoverableLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(30, 40, 30, 40);
    label_ = new HoverableLabel(QStringLiteral("Retención:"), &window_);
    layout->addWidget(label_);
    window_.move(100, 80);
    window_.show();
  }
  // Runs before the fixture's members are destroyed, so pending pop-ups go while the window and
  // label still exist.
  void TearDown() override { DeletePendingWidgets(); }

  QWidget window_;
  HoverableLabel* label_ = nullptr;
};

TEST_F(HoverableLabelTest, StartsWithTheTextAndNoTooltip) {
  EXPECT_EQ(label_->text(), QStringLiteral("Retención:"));
  EXPECT_TRUE(label_->Tooltip().isEmpty());
  PointerIn(*label_);
  EXPECT_EQ(label_->Popup(), nullptr);
}

TEST_F(HoverableLabelTest, PopupShowsTheTooltipInItalicsJustBelow) {
  // The tag is there on purpose: with the plain text format checked below, it must appear as typed
  // and not turn part of the tip bold.
  const QString tip = QStringLiteral("Porcentaje que retiene el cliente <b>sobre</b> la base");
  label_->SetTooltip(tip);
  PointerIn(*label_);
  auto* popup = qobject_cast<QLabel*>(label_->Popup());
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->text(), tip);
  EXPECT_EQ(popup->textFormat(), Qt::PlainText);
  EXPECT_TRUE(popup->font().italic());
  EXPECT_TRUE(popup->alignment() & Qt::AlignLeading);
  // The pop-up's left edge matches the label's and its top is 5 pixels under the label: a label 20
  // high puts it at y 25 in label coordinates.
  EXPECT_EQ(popup->pos(), label_->mapToGlobal(QPoint(0, label_->height() + 5)));
  EXPECT_FALSE(popup->isModal());

  const QString dir = QString::fromStdString((sorlen::testing::TestOutputDir() / "screens").string());
  ASSERT_TRUE(QDir().mkpath(dir));
  EXPECT_TRUE(popup->grab().save(dir + QStringLiteral("/hoverable-label-popup.png")));
}

// One pop-up at a time, built afresh on each entry, with the tooltip of that moment.
TEST_F(HoverableLabelTest, PointerInAndOut) {
  struct Step {
    const char* what;
    std::function<void()> act;
    bool shown;
    QString text;
  };
  QPointer<QWidget> first;
  // The steps build on one another, so their order matters. Changing "uno" to "dos" leaves the
  // open pop-up as it was; only leaving and entering again shows "dos".
  const Step steps[] = {
      {"set a tooltip", [&] { label_->SetTooltip(QStringLiteral("uno")); }, false, {}},
      {"in", [&] { PointerIn(*label_); first = label_->Popup(); }, true, "uno"},
      {"in again", [&] { PointerIn(*label_); }, true, "uno"},
      {"tooltip changed while shown", [&] { label_->SetTooltip(QStringLiteral("dos")); }, true, "uno"},
      {"out", [&] { PointerOut(*label_); }, false, {}},
      {"out again", [&] { PointerOut(*label_); }, false, {}},
      {"in with the new tooltip", [&] { PointerIn(*label_); }, true, "dos"},
      {"window hidden under the pointer", [&] { window_.hide(); }, false, {}},
      {"shown and in", [&] { window_.show(); PointerIn(*label_); }, true, "dos"},
      {"tooltip emptied and out", [&] { label_->SetTooltip({}); PointerOut(*label_); }, false, {}},
      {"in without tooltip", [&] { PointerIn(*label_); }, false, {}},
  };
  for (const auto& step : steps) {
    step.act();
    // Without this flush a pop-up that was just dismissed would still be counted among the label's
    // children.
    DeletePendingWidgets();
    auto* popup = qobject_cast<QLabel*>(label_->Popup());
    EXPECT_EQ(popup != nullptr, step.shown) << step.what;
    if (popup != nullptr) {
      EXPECT_TRUE(popup->isVisible()) << step.what;
      EXPECT_EQ(popup->text(), step.text) << step.what;
    }
    // Hidden pop-ups are gone, not piled up.
    EXPECT_EQ(label_->findChildren<QLabel*>().size(), step.shown ? 1 : 0) << step.what;
  }
  // The pop-up of the first entry must be really deleted, not kept hidden and reused for later
  // entries.
  EXPECT_FALSE(first);
}

}  // namespace
}  // namespace sorlen::ui::components
