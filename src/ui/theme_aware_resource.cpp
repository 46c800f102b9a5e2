#include "ui/theme_aware_resource.h"

#include <QIconEngine>
#include <QPainter>
#include <utility>

#include "ui/app_theme.h"

namespace sorlen::ui {

namespace {

// Holds both drawings decoded and asks the theme which one to hand out on every request.
class ThemeAwareIconEngine final : public QIconEngine {
 public:
  ThemeAwareIconEngine(QIcon light, QIcon dark) : light_(std::move(light)), dark_(std::move(dark)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    DrawingFor(mode).paint(painter, rect, Qt::AlignCenter, ModeFor(mode), state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return DrawingFor(mode).pixmap(size, ModeFor(mode), state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return DrawingFor(mode).pixmap(size, scale, ModeFor(mode), state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Current().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Current().availableSizes(mode, state);
  }
  bool isNull() override { return Current().isNull(); }
  QString key() const override { return QStringLiteral("SorlenThemeAware"); }
  QIconEngine* clone() const override { return new ThemeAwareIconEngine(light_, dark_); }

 private:
  const QIcon& Current() const { return GetCurrentVariant() == kLightVariant ? light_ : dark_; }
  // A selected entry sits on the highlight colour, a strong blue in both variants: the drawing
  // for dark backgrounds reads there, and Qt's own selected look (tinting with that same blue)
  // would sink it.
  const QIcon& DrawingFor(QIcon::Mode mode) const { return mode == QIcon::Selected ? dark_ : Current(); }
  static QIcon::Mode ModeFor(QIcon::Mode mode) { return mode == QIcon::Selected ? QIcon::Normal : mode; }

  QIcon light_;
  QIcon dark_;
};

}  // namespace

ThemeAwareResource::ThemeAwareResource(ImageResource light, ImageResource dark)
    : light_(std::move(light)), dark_(std::move(dark)) {}

const QByteArray& ThemeAwareResource::Content() const {
  return GetCurrentVariant() == kLightVariant ? light_.Content() : dark_.Content();
}

QIcon ThemeAwareResource::Icon() const { return QIcon(new ThemeAwareIconEngine(light_.Icon(), dark_.Icon())); }

}  // namespace sorlen::ui
