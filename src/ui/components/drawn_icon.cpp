/*
 * Paints an icon at request time instead of storing a picture, through an icon engine that QIcon
 * owns. Both ways in, paint and pixmap, end in the caller's drawing function, with the ink looked
 * up from the palette each time.
 */
#include "ui/components/drawn_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace sorlen::ui::components {

namespace {

class DrawnIconEngine : public QIconEngine {
 public:
  DrawnIconEngine(const QWidget* widget, std::function<void(QPainter&)> draw)
      : widget_(widget), draw_(std::move(draw)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // The guarded pointer is null once the widget is destroyed, and the application's palette
    // stands in.
    const QPalette palette = widget_ ? widget_->palette() : QGuiApplication::palette();
    const QColor ink =
        palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Scaling follows the move, so the offset stays in target pixels. A 16 x 16 rect gives a
    // factor of 0.5, and the pen of 3 comes out 1.5 wide.
    painter->scale(rect.width() / 32.0, rect.height() / 32.0);
    painter->setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    painter->setBrush(ink);
    draw_(*painter);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // A new pixmap has undefined content, so it is cleared before painting.
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

 private:
  QPointer<const QWidget> widget_;
  std::function<void(QPainter&)> draw_;
};

}  // namespace

QIcon DrawnIcon(const QWidget* widget, std::function<void(QPainter&)> draw) {
  return QIcon(new DrawnIconEngine(widget, std::move(draw)));
}

}  // namespace sorlen::ui::components
