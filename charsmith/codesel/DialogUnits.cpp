/*
 * Turns the template font's metrics into dialog-unit bases and converts unit counts to pixels,
 * rounding to the nearest pixel.
 */
#include "charsmith/codesel/DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>

#include "platform/core/Fonts.h"

namespace codesel {

QFont TemplateFont() {
  QFont font(QString::fromStdString(core::ResolveFaceName(core::kStandardChineseFace)));
  font.setPointSize(9);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Half the average letter width, rounded up. Both bases are at least 1, so no converted size
  // collapses for a degenerate font.
  baseX_ = std::max(1, (letters / 26 + 1) / 2);
  baseY_ = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const { return (units * baseX_ * 2 + 4) / 8; }
int DialogUnits::Y(int units) const { return (units * baseY_ * 2 + 8) / 16; }

}  // namespace codesel
