#include "platform/ui/BackingImage.h"

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace ui {

void BackingImage::Resize(const QSize& size) {
  const QSize wanted(std::max(size.width(), 1), std::max(size.height(), 1));
  if (image_.size() == wanted) return;
  // RGB32 is the format whose pixels the inverting raster operations work on.
  image_ = QImage(wanted, QImage::Format_RGB32);
  image_.fill(Qt::white);
  valid_ = false;
}

void BackingImage::CopyTo(QPainter& painter, const QRect& exposed) const {
  if (image_.isNull()) return;
  painter.drawImage(exposed.topLeft(), image_, exposed);
}

}  // namespace ui
