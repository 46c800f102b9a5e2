#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace sorlen::ui {

// A named image: the encoded bytes (PNG) and the name they are known by.
class ImageResource {
 public:
  ImageResource(QString name, QByteArray content);

  const QString& Name() const { return name_; }
  const QByteArray& Content() const { return content_; }
  // Decodes the bytes; needs a QGuiApplication. Empty when the bytes are no image.
  QIcon Icon() const;

 private:
  QString name_;
  QByteArray content_;
};

}  // namespace sorlen::ui
