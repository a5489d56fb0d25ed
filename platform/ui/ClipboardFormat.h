// Private clipboard formats: a block of bytes under a registered name, which
// other copies of the program (and the programs of the suite) read back
// unchanged.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui {

// The MIME type under which the format name travels on the clipboard.
QString RegisterClipboardFormat(const QString& name);

// Empties the clipboard and puts the bytes on it under the format.
void SetClipboardBlock(const QString& format, std::span<const std::uint8_t> bytes);
// The bytes on the clipboard under the format, or nothing.
std::optional<std::vector<std::uint8_t>> ClipboardBlock(const QString& format);
// Does the clipboard hold the format?
bool ClipboardHasFormat(const QString& format);

}  // namespace ui
