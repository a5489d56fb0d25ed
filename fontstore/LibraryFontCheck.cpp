#include "fontstore/LibraryFontCheck.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFromLibrary.h"
#include "fontstore/EudcLink.h"

namespace fontstore {
namespace {

LibraryFontFault FaultOf(StoreError kind) {
  switch (kind) {
    case StoreError::NotAFont: return LibraryFontFault::NotAFont;
    case StoreError::ForeignVendor: return LibraryFontFault::ForeignVendor;
    case StoreError::MissingTable:
    case StoreError::NoUsableCmap:
    case StoreError::DamagedFile: return LibraryFontFault::DamagedTables;
    case StoreError::ReadFailed: return LibraryFontFault::GlyphsUnreadable;
    case StoreError::OutOfMemory: return LibraryFontFault::OutOfMemory;
    default: return LibraryFontFault::CannotOpen;
  }
}

// An in-memory file holding bytes, named by a path the store can open, so
// the editor's own reading judges an image that never touches the disk (a
// full disk or a read-only folder says nothing about the font).
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) {
    fd_ = ::memfd_create("library-font-check", MFD_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  bool Ok() const { return fd_ >= 0 && error_ == 0; }
  int Error() const { return error_; }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_ = -1;
  int error_ = 0;
};

LibraryFontVerdict Refuse(FontFile& library, LibraryFontFault fault, std::string reason) {
  library.Close();
  LibraryFontVerdict verdict;
  verdict.fault = fault;
  verdict.reason = std::move(reason);
  return verdict;
}

}  // namespace

LibraryFontVerdict OpenLibraryFont(const std::string& path, FontFile& library) {
  if (!library.Open(path, core::FileAccess::Read, /*requireVendor=*/true, FontFileScope::Full)) {
    LibraryFontVerdict verdict;
    verdict.fault = FaultOf(library.LastError().kind);
    verdict.reason = library.LastError().detail;
    if (verdict.fault == LibraryFontFault::ForeignVendor)
      verdict.vendorId.assign(library.VendorId().begin(), library.VendorId().end());
    return verdict;
  }
  // The EUDC file the extractor would make of it, with glyph 0 only: what the
  // font gives every file made from it (its global tables, its loca).
  const std::array<GlyphCopy, 1> glyphZero{GlyphCopy{0, 0}};
  EudcBuildResult built;
  const auto image = BuildEudcFromLibrary(library, glyphZero, &built, {}, GlyphScreening::SkipUnfit);
  if (!image) {
    const LibraryFontFault fault = built.error == EudcBuildError::OutOfMemory ? LibraryFontFault::OutOfMemory
                                   : EudcSkeletonImage(library) ? LibraryFontFault::GlyphsUnreadable
                                                                : LibraryFontFault::DamagedTables;
    const std::string why = fault == LibraryFontFault::DamagedTables
                                ? "a table its EUDC files take over (OS/2, head, hhea, post) cannot be read"
                                : built.detail;
    return Refuse(library, fault, why);
  }
  const MemoryFile file(*image);
  if (!file.Ok()) {
    return Refuse(library, LibraryFontFault::CannotOpen,
                  std::string("the font cannot be checked: ") + std::strerror(file.Error()));
  }
  EudcFontDocument document;
  if (!document.Open(kSystemDefaultEudcFont, file.Path())) {
    return Refuse(library, LibraryFontFault::NotEditable,
                  "the EUDC file made from it would not open in the editor: " + document.LastError().detail);
  }
  LibraryFontVerdict verdict;
  verdict.em = document.EmValues();
  return verdict;
}

std::string_view LibraryFontFaultText(LibraryFontFault fault) {
  switch (fault) {
    case LibraryFontFault::None: return {};
    case LibraryFontFault::CannotOpen:
      return "無法開啟字型檔案（檔案不存在、不是一般檔案，或沒有讀取的權限）。";
    case LibraryFontFault::NotAFont: return "這個檔案不是 TrueType 字型。";
    case LibraryFontFault::ForeignVendor: return "不是字庫廠商的字型（廠商代碼不同）。";
    case LibraryFontFault::DamagedTables:
      return "字型檔案已經損壞：缺少需要的表格、表格太短或其中的數值不合理，或沒有可用的字碼對照表。";
    case LibraryFontFault::NotEditable:
      return "字型的字身單位數或上下高度超出造字程式能處理的範圍，由它做成的外字檔案無法編輯。";
    case LibraryFontFault::GlyphsUnreadable: return "無法讀取字型的字形位置表或字形資料。";
    case LibraryFontFault::OutOfMemory: {
      static const std::string text = StoreErrorText(StoreError::OutOfMemory);
      return text;
    }
  }
  return {};
}

LibraryFontVerdict JudgeLibraryFontFile(const std::string& path) {
  FontFile library;
  return OpenLibraryFont(path, library);
}

}  // namespace fontstore
