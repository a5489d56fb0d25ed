#include "fontstore/EudcFromLibrary.h"

namespace fontstore {

std::optional<std::vector<std::uint8_t>> EudcSkeletonImage(FontFile&) { return std::nullopt; }
bool CreateEudcSkeleton(const std::string&, FontFile&) { return false; }
bool BeginCopiedFile(FontFile&, EudcCopyWork&) { return false; }
bool CopyGlyphRaw(FontFile&, std::uint16_t, FontFile&, std::uint16_t, EudcCopyWork&) { return false; }
bool FinishCopiedFile(FontFile&, EudcCopyWork&) { return false; }
std::optional<std::vector<std::uint8_t>> BuildEudcFromLibrary(FontFile&, std::span<const GlyphCopy>, EudcBuildResult*,
                                                              const CopyProgress&) {
  return std::nullopt;
}
EudcBuildResult WriteEudcFromLibrary(FontFile&, std::span<const GlyphCopy>, const std::string&, const CopyProgress&) {
  return {EudcBuildError::WriteFailed, "not built yet"};
}

}  // namespace fontstore
