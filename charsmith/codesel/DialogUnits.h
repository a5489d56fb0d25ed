// Dialog units: the dialogs keep the sizes their templates give in units of
// the dialog font (a quarter of its average Latin letter width, an eighth of
// its height), laid out in the 9-point standard Chinese face.
#pragma once

#include <QFont>
#include <QSize>

namespace codesel {

// 9-point 新細明體, or the Ming face that stands in for it.
QFont TemplateFont();

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int X(int units) const;
  int Y(int units) const;
  QSize Size(int width, int height) const { return QSize(X(width), Y(height)); }

  int BaseX() const { return baseX_; }
  int BaseY() const { return baseY_; }

 private:
  int baseX_ = 0;
  int baseY_ = 0;
};

}  // namespace codesel
