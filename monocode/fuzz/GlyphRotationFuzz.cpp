// Library glyph data (repeat flags and all): turning a glyph either refuses
// or gives glyph data of the same shape, and turning it four times gives the
// points it started with.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fontstore/GlyphCodec.h"
#include "fuzz/FuzzCheck.h"
#include "monocode/GlyphRotation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const monocode::RotatedGlyph once = monocode::RotateGlyph90(std::span(data, size));
  if (!once.Ok()) return 0;
  fuzzcheck::Require(once.data.size() % 2 == 0, "turned data has even length");
  const fontstore::GlyphCounts before = fontstore::CountGlyph(std::span(data, size));
  const fontstore::GlyphCounts after = fontstore::CountGlyph(once.data);
  fuzzcheck::Require(before.contours == after.contours && before.points == after.points,
                     "turning keeps the contours and points");

  monocode::RotatedGlyph turned = once;
  for (int i = 1; i < 4 && turned.Ok(); ++i) turned = monocode::RotateGlyph90(turned.data);
  if (!turned.Ok()) return 0;  // a turn went out of the 16-bit range
  const fontstore::FontEmValues em;
  const auto original = fontstore::DecodeGlyph(std::span(data, size), em);
  const auto back = fontstore::DecodeGlyph(turned.data, em);
  if (original.status != fontstore::CodecStatus::Ok) return 0;
  fuzzcheck::Require(back.status == fontstore::CodecStatus::Ok, "four turns decode");
  fuzzcheck::Require(original.contours.size() == back.contours.size(), "four turns keep the contours");
  for (std::size_t c = 0; c < original.contours.size(); ++c) {
    const auto& p = original.contours[c]->points;
    const auto& q = back.contours[c]->points;
    fuzzcheck::Require(p.size() == q.size(), "four turns keep the points");
    for (std::size_t k = 0; k < p.size(); ++k) {
      fuzzcheck::Require(p[k].x == q[k].x && p[k].y == q[k].y, "four turns come back to the start");
    }
  }
  return 0;
}
