/*
 * Draws Big5 codes in a face with its EUDC link resolved, using a process-wide cache of raw fonts
 * keyed by path and size. CachedRawFont compares the file's size, modification time and
 * metadata-change time on every call, reloads when any of them differs, and evicts the least
 * recently used entry once 24 are held. EudcTextFace resolves the face and its link when set or
 * refreshed. DrawCode tries the linked file's glyph and otherwise draws the code's text with the
 * face.
 */
#include "charsmith/text/EudcText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>

#include <utility>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcLink.h"
#include "platform/core/CodePage950.h"
#include "platform/core/Fonts.h"

namespace charsmith {
namespace {

// A grid shows one or two files at a few sizes; more only after long use.
constexpr int kMaxCachedFonts = 24;

// One state of a file on disk; a change in any field makes the kept font stale.
struct FileVersion {
  qint64 size = -1;
  QDateTime modified;
  QDateTime changed;
  bool operator==(const FileVersion&) const = default;
};

struct CachedFont {
  FileVersion version;
  QRawFont font;
  // Clock value at the last hit or insert; the smallest one is the least recently used.
  quint64 lastUse = 0;
};

using CacheKey = std::pair<QString, int>;

struct RawFontCache {
  QHash<CacheKey, CachedFont> fonts;
  quint64 clock = 0;
};

RawFontCache& TheCache() {
  static RawFontCache cache;
  return cache;
}

// A linear scan; on an empty hash the loop is skipped and nothing is erased.
void EvictOldest(RawFontCache& cache) {
  auto oldest = cache.fonts.begin();
  for (auto it = cache.fonts.begin(); it != cache.fonts.end(); ++it)
    if (it->lastUse < oldest->lastUse) oldest = it;
  if (oldest != cache.fonts.end()) cache.fonts.erase(oldest);
}

}  // namespace

QRawFont CachedRawFont(const QString& path, qreal pixelSize) {
  RawFontCache& cache = TheCache();
  // Sizes in 1/64 pixel, as FreeType counts them.
  const CacheKey key(path, qRound(pixelSize * 64));
  const QFileInfo info(path);
  // A missing file drops its kept font and returns an invalid font without trying to load it.
  if (!info.isFile()) {
    cache.fonts.remove(key);
    return QRawFont();
  }
  const FileVersion version{info.size(), info.lastModified(), info.metadataChangeTime()};
  auto found = cache.fonts.find(key);
  // A hit needs all three stamps to match, so a rewrite of the same size is still caught by its
  // times.
  if (found != cache.fonts.end() && found->version == version) {
    found->lastUse = ++cache.clock;
    return found->font;
  }
  // An unreadable file is kept too, as an invalid font, and is not tried again until its version
  // changes.
  QRawFont font(path, pixelSize, QFont::PreferNoHinting);
  // Evicting only for a new key keeps the count unchanged when a stale entry is replaced.
  if (found == cache.fonts.end() && cache.fonts.size() >= kMaxCachedFonts) EvictOldest(cache);
  cache.fonts.insert(key, CachedFont{version, font, ++cache.clock});
  return font;
}

void ClearRawFontCache() { TheCache().fonts.clear(); }

QString TextOfBig5Code(std::uint16_t code) {
  // EUDC codes map to the Private Use Area first; any other code goes through code page 950, and a
  // zero result yields empty text.
  if (std::uint16_t pua = fontstore::Big5ToPua(code)) return QString(QChar(pua));
  const char32_t codePoint = core::Big5CodeToUnicode(code);
  return codePoint ? QString::fromUcs4(&codePoint, 1) : QString();
}

std::string Big5BytesOfText(const QString& text) {
  return core::Utf8ToBig5(text.toStdString(), [](char32_t codePoint) -> std::uint16_t {
    return fontstore::PuaToBig5(codePoint);
  });
}

QString EudcFileOfFace(const QString& faceName) {
  std::string file = fontstore::ReadEudcLink(faceName.toStdString());
  // A face without a link of its own falls back to the default EUDC link.
  if (file.empty()) file = fontstore::ReadEudcLink(fontstore::kSystemDefaultEudcFont);
  return QString::fromStdString(file);
}

EudcTextFace::EudcTextFace(const QString& faceName, int pixelSize) { SetFace(faceName, pixelSize); }

void EudcTextFace::SetFace(const QString& faceName, int pixelSize) {
  faceName_ = faceName;
  pixelSize_ = pixelSize;
  font_ = QFont(QString::fromStdString(core::ResolveFaceName(faceName.toStdString())));
  // A non-positive size leaves the font's default size, and DrawCode then draws nothing.
  if (pixelSize > 0) font_.setPixelSize(pixelSize);
  RefreshLink();
}

void EudcTextFace::RefreshLink() { eudcFile_ = EudcFileOfFace(faceName_); }

void EudcTextFace::DrawCode(QPainter& painter, QPointF topLeft, std::uint16_t code) const {
  if (pixelSize_ <= 0) return;
  const std::uint16_t pua = fontstore::Big5ToPua(code);
  if (pua && !eudcFile_.isEmpty()) {
    const QRawFont raw = CachedRawFont(eudcFile_, pixelSize_);
    if (raw.isValid()) {
      const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(pua)));
      if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        // Only the first glyph is drawn.
        run.setGlyphIndexes({glyphs.first()});
        // The file's em box starts at the top: its ascent above the baseline.
        run.setPositions({QPointF(0, raw.ascent())});
        painter.drawGlyphRun(topLeft, run);
        return;
      }
    }
  }
  DrawWithFace(painter, topLeft, TextOfBig5Code(code));
}

void EudcTextFace::DrawWithFace(QPainter& painter, QPointF topLeft, const QString& text) const {
  if (text.isEmpty()) return;
  // The caller's font is restored afterwards.
  const QFont saved = painter.font();
  painter.setFont(font_);
  // Metrics are taken for the painter's device so that the ascent matches its resolution.
  const QFontMetricsF metrics(font_, painter.device());
  painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
  painter.setFont(saved);
}

}  // namespace charsmith
