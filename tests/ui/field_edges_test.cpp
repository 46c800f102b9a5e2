// The edges of fields and check boxes stand out from what they hold in both themes, so an
// empty field or an unchecked box can be seen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <memory>
#include <vector>

#include "support/contrast.h"
#include "ui/app_theme.h"

namespace sorlen::ui {
namespace {

using testing::Contrast;

// The strongest contrast between `inside` and the pixels of row `y` from `from` to `to`, or of
// column `x` when `vertical`.
double EdgeContrast(const QImage& image, const QColor& inside, QPoint from, int steps, bool vertical) {
  double best = 1;
  for (int step = 0; step < steps; ++step) {
    const QPoint at = vertical ? from + QPoint(0, step) : from + QPoint(step, 0);
    best = std::max(best, Contrast(image.pixelColor(at), inside));
  }
  return best;
}

struct Field {
  const char* name;
  std::function<QWidget*()> make;
};

const Field kFields[] = {
    {"line edit", [] { return new QLineEdit; }},
    {"text box", [] { return new QPlainTextEdit; }},
    {"spin box", [] { return new QSpinBox; }},
};

class FieldEdgesTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ApplyTheme(*qApp, NewAppTheme(GetParam())); }
  ~FieldEdgesTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }
};

TEST_P(FieldEdgesTest, AnEmptyFieldShowsItsEdge) {
  for (const Field& field : kFields) {
    std::unique_ptr<QWidget> widget(field.make());
    widget->resize(200, 60);
    const QImage image = widget->grab().toImage();
    const QColor inside = image.pixelColor(widget->width() / 2, widget->height() / 2);
    // The middle of the top edge, from outside the field into it.
    EXPECT_GE(EdgeContrast(image, inside, {widget->width() / 2, 0}, 3, true), 3.0) << field.name;
  }
}

TEST_P(FieldEdgesTest, AnUncheckedBoxShowsItsEdge) {
  QCheckBox box(QStringLiteral("Gasto Recurrente"));
  box.resize(box.sizeHint());
  QStyleOptionButton option;
  option.initFrom(&box);
  const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
  const QImage image = box.grab().toImage();
  const QColor inside = image.pixelColor(indicator.center());
  EXPECT_GE(EdgeContrast(image, inside, {indicator.left(), indicator.center().y()}, 3, false), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Themes, FieldEdgesTest, ::testing::Values(kDarkVariant, kLightVariant),
                         [](const auto& info) { return info.param == kLightVariant ? "light" : "dark"; });

}  // namespace
}  // namespace sorlen::ui
