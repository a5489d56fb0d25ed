/*
 * Maps each load error to its fixed user message; None gives an empty string.
 */
#include "trace/ImageError.h"

namespace trace {

std::string_view ImageErrorText(ImageError error) {
  switch (error) {
    case ImageError::None: return "";
    case ImageError::UnknownType: return "只能載入 BMP 或 PCX 影像檔案。";
    case ImageError::CannotOpen: return "無法開啟影像檔案。";
    case ImageError::NotAnImage: return "這個檔案不是可以辨識的 BMP 或 PCX 影像。";
    case ImageError::NotMonochrome: return "無法載入彩色影像檔案。";
    case ImageError::BadSize: return "影像檔案的寬度或高度不正確。";
    case ImageError::TooLarge: return "影像太大，無法載入。";
    case ImageError::Truncated: return "影像檔案不完整，無法載入。";
    case ImageError::OutOfMemory: return "記憶體不足無法完成這項功能。";
  }
  // Reached only by a value cast from outside the enumeration, since every listed case returns,
  // and it gives an empty string like None.
  return "";
}

}  // namespace trace
