#include "fontroll/shell/ColumnFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

namespace fontroll {
namespace {

// What the list shows: face names, the status characters, the header and
// paths, and the ideographic space that pads the columns.
constexpr char16_t kSingleCellSample[] = u" ./-_()0189AMWZamwz";
constexpr char16_t kDoubleCellSample[] = u"\u3000全常無字體名稱數檔案文鼎細明";

int EvenPixelSize() {
  const int pixels = QFontInfo(QApplication::font()).pixelSize();
  const int size = std::max(pixels + 4, 16);
  return size + size % 2;
}

QFont Configured(QFont font) {
  font.setPixelSize(EvenPixelSize());
  font.setKerning(false);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

}  // namespace

QStringList PreferredColumnFamilies() {
  QStringList families = {QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL Mingti2L Big5"),
                          QStringLiteral("AR PL KaitiM Big5"), QStringLiteral("AR PL UKai TW")};
  for (const QString& family : QFontDatabase::families(QFontDatabase::TraditionalChinese))
    if (!families.contains(family)) families << family;
  return families;
}

bool HasDoubleWidthColumns(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal cell = metrics.horizontalAdvance(QChar(u'0'));
  if (cell <= 0) return false;
  auto fits = [&](const char16_t* sample, qreal width) {
    for (const char16_t* c = sample; *c; ++c)
      if (std::abs(metrics.horizontalAdvance(QChar(*c)) - width) > 0.01) return false;
    return true;
  };
  return fits(kSingleCellSample, cell) && fits(kDoubleCellSample, 2 * cell);
}

QFont ColumnFont() {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : PreferredColumnFamilies()) {
    if (!installed.contains(family)) continue;
    QFont font = Configured(QFont(family));
    if (QFontInfo(font).family() == family && HasDoubleWidthColumns(font)) return font;
  }
  return Configured(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

}  // namespace fontroll
