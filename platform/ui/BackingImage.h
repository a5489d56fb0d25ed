// The picture of a window kept in an image: the paint handler renders it only
// when it was invalidated and otherwise copies it to the screen, so marks
// drawn into it outside painting (inverted, and removed by drawing them again)
// survive expose events and are shown exactly.
#pragma once

#include <QImage>
#include <QSize>

class QPainter;
class QRect;

namespace ui {

class BackingImage {
 public:
  // Fits the image to the widget; a new size needs a full render.
  void Resize(const QSize& size);
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }

  void Invalidate() { valid_ = false; }
  bool IsValid() const { return valid_ && !image_.isNull(); }
  void MarkRendered() { valid_ = true; }

  // Copies the exposed part of the image to the painter of a paint event.
  void CopyTo(QPainter& painter, const QRect& exposed) const;

 private:
  QImage image_;
  bool valid_ = false;
};

}  // namespace ui
