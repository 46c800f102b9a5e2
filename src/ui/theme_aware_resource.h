#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

#include "ui/image_resource.h"

namespace sorlen::ui {

// An image drawn twice, for a light and for a dark background; it shows the drawing that suits
// the current theme variant.
class ThemeAwareResource {
 public:
  ThemeAwareResource(ImageResource light, ImageResource dark);

  const ImageResource& LightResource() const { return light_; }
  const ImageResource& DarkResource() const { return dark_; }

  // The light drawing's name, whatever the variant: callers key on it.
  const QString& Name() const { return light_.Name(); }
  // The bytes of the light drawing while the theme is light, otherwise those of the dark one.
  const QByteArray& Content() const;
  // An icon that picks its drawing each time it is painted, so a widget already showing it
  // follows a theme switch on its next repaint; selected, it shows the drawing for dark
  // backgrounds, as it sits on the highlight colour. Needs a QGuiApplication.
  QIcon Icon() const;

 private:
  ImageResource light_;
  ImageResource dark_;
};

}  // namespace sorlen::ui
