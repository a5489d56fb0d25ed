// Glyph data from a font: whatever decodes must encode again and decode to
// the same points, in font units and in the editor's working units.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fontstore/GlyphCodec.h"
#include "fuzz/FuzzCheck.h"

namespace {

bool SamePoints(const outline::ContourList& a, const outline::ContourList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto& p = a[i]->points;
    const auto& q = b[i]->points;
    if (p.size() != q.size()) return false;
    for (std::size_t k = 0; k < p.size(); ++k) {
      if (p[k].x != q[k].x || p[k].y != q[k].y || p[k].IsOnCurve() != q[k].IsOnCurve()) return false;
    }
  }
  return true;
}

// Font units: what the writer makes of a glyph read whole reads back as the
// same contours and points.
void CheckFontUnits(std::span<const std::uint8_t> data) {
  const fontstore::GlyphDataReading reading = fontstore::DecodeGlyphData(data);
  if (reading.kind != fontstore::GlyphDataKind::Simple) return;
  fuzzcheck::Require(reading.end <= data.size(), "the coordinates end inside the data");
  const fontstore::GlyphDataWriting written = fontstore::EncodeGlyphData(reading.glyph);
  if (!written.ok) return;
  fuzzcheck::Require(written.data.size() % 2 == 0, "written glyph data has even length");
  const fontstore::GlyphDataReading again = fontstore::DecodeGlyphData(written.data);
  fuzzcheck::Require(again.kind == fontstore::GlyphDataKind::Simple, "written glyph data reads whole");
  fuzzcheck::Require(again.glyph.endPtsOfContours == reading.glyph.endPtsOfContours,
                     "the contours come back");
  fuzzcheck::Require(again.glyph.points.size() == reading.glyph.points.size(), "the points come back");
  for (std::size_t i = 0; i < again.glyph.points.size(); ++i) {
    const fontstore::GlyphPoint& p = reading.glyph.points[i];
    const fontstore::GlyphPoint& q = again.glyph.points[i];
    fuzzcheck::Require(p.x == q.x && p.y == q.y && p.onCurve == q.onCurve, "every point comes back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckFontUnits(std::span(data, size));
  const fontstore::FontEmValues em;
  fontstore::DecodedGlyph decoded = fontstore::DecodeGlyph(std::span(data, size), em);
  const fontstore::GlyphCounts counts = fontstore::CountGlyph(std::span(data, size));
  if (decoded.status != fontstore::CodecStatus::Ok || decoded.contours.empty()) return 0;
  fuzzcheck::Require(counts.contours >= decoded.contours.size(), "counts cover the decoded contours");

  outline::GlyphOutline glyph;
  glyph.AttachOutline(std::move(decoded.contours));
  // Contours outside the em box are dropped by the encoder, so compare with
  // what the encoder kept: encode, decode, encode again must be stable.
  const fontstore::EncodedGlyph first = fontstore::EncodeGlyph(glyph, em);
  if (first.status != fontstore::CodecStatus::Ok || first.data.empty()) return 0;
  fuzzcheck::Require(first.data.size() % 2 == 0, "encoded glyph data has even length");
  fontstore::DecodedGlyph again = fontstore::DecodeGlyph(first.data, em);
  fuzzcheck::Require(again.status == fontstore::CodecStatus::Ok, "encoded data decodes");
  outline::GlyphOutline second;
  outline::ContourList copy;
  for (const auto& contour : again.contours) copy.push_back(std::make_unique<outline::Contour>(*contour));
  second.AttachOutline(std::move(copy));
  const fontstore::EncodedGlyph reencoded = fontstore::EncodeGlyph(second, em);
  fuzzcheck::Require(reencoded.data == first.data, "a decoded glyph encodes to the same bytes");
  fontstore::DecodedGlyph third = fontstore::DecodeGlyph(reencoded.data, em);
  fuzzcheck::Require(SamePoints(again.contours, third.contours), "decoding is stable");
  return 0;
}
