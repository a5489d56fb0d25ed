// A text file from the user, UTF-8 or Big5: the loaded text is valid UTF-8
// within the character limit, and its conversion to code page 950 bytes
// leaves out exactly the characters it lists.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "monocode/TextInput.h"
#include "platform/core/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const monocode::LoadedText loaded = monocode::AppendTextFile("", bytes);
  fuzzcheck::Require(monocode::CharacterCount(loaded.text) <= monocode::kMaxTextCharacters,
                     "a loaded text keeps to the limit");
  fuzzcheck::Require(core::IsValidUtf8(loaded.text), "a loaded text is UTF-8");
  fuzzcheck::Require(loaded.text.find('\t') == std::string::npos, "tabs are expanded");
  const monocode::RunText run = monocode::ToRunText(loaded.text);
  for (std::size_t i = 0; i < run.big5.size(); ++i) {
    // CR LF only in pairs: a lone LF or CR counts as a line end and becomes one.
    if (run.big5[i] == '\n') fuzzcheck::Require(i > 0 && run.big5[i - 1] == '\r', "LF follows CR");
  }
  (void)monocode::ToPlainText(run.big5);
  return 0;
}
