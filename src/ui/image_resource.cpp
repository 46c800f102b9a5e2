/*
 * Keeps an image's encoded bytes under a name and decodes them afresh for each icon asked for.
 */
#include "ui/image_resource.h"

#include <QPixmap>
#include <utility>

namespace sorlen::ui {

ImageResource::ImageResource(QString name, QByteArray content) : name_(std::move(name)), content_(std::move(content)) {}

QIcon ImageResource::Icon() const {
  QPixmap pixmap;
  if (!pixmap.loadFromData(content_)) return QIcon();
  return QIcon(pixmap);
}

}  // namespace sorlen::ui
