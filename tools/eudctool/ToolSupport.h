// What the file and link commands share: reading a code argument and
// wording the font store's failures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/StoreError.h"

namespace fontstore {
class EudcFontDocument;
}

namespace eudctool {

// A code given as exactly four hexadecimal digits; nullopt otherwise.
std::optional<fontstore::Code> ParseCodeArgument(std::string_view text);

// The store's message for the document's last error, with what exactly went
// wrong after it.
std::string StoreFailureText(const fontstore::EudcFontDocument& doc);

// Bytes taken from a file or the registry, made safe to print: valid UTF-8
// stays as it is, every byte that does not decode becomes \xHH, so a
// damaged file never puts raw bytes on a terminal or into a script's text.
std::string PrintableText(std::string_view bytes);

// String 223, with the path.
std::string CreateFailedText(std::string_view path);

// A file's whole contents ("-" reads standard input); nullopt and why when
// it cannot be read or is larger than limit bytes.
std::optional<std::string> ReadTextFile(const std::string& path, std::size_t limit, std::string& error);

}  // namespace eudctool
