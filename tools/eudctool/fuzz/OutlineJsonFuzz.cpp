// Outline JSON written by hand or by another program: whatever parses as an
// outline writes back to JSON that parses to the same points.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "outline/EmGeometry.h"
#include "tools/eudctool/Json.h"
#include "tools/eudctool/OutlineFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)eudctool::json::Parse(text);

  const outline::EmGeometry em = outline::MakeEmGeometry(1024, 820, 204);
  eudctool::ParsedOutline parsed = eudctool::ParseOutlineJson(text, em);
  if (!parsed.ok) return 0;
  const std::string written = eudctool::OutlineToJson(0xFA40, em, parsed.glyph);
  eudctool::ParsedOutline again = eudctool::ParseOutlineJson(written, em);
  fuzzcheck::Require(again.ok, "written outline JSON parses");
  fuzzcheck::Require(eudctool::OutlineToJson(0xFA40, em, again.glyph) == written,
                     "outline JSON parses to the same points");
  return 0;
}
