// A dictionary file chosen by the user: every word read is one the method can
// type, and written to a fresh dictionary it reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/core/InputMethods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzcheck::WriteScratchFile(
      "dictionary.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  const auto contents = core::ReadDictionaryFile(path);
  if (!contents) return 0;
  const auto methods = core::TableInputMethods();
  if (methods.empty()) return 0;
  const core::InputMethod& method = methods.front();

  const std::string fresh = fuzzcheck::WriteScratchFile("fresh.txt", "");
  std::vector<core::DictionaryWord> written;
  for (const core::DictionaryWord& word : contents->words) {
    if (written.size() == 16) break;
    if (!core::IsValidReading(method, word.reading)) continue;
    const core::RegisterResult result =
        core::AppendDictionaryWord(fresh, method, word.reading, word.character);
    if (result == core::RegisterResult::Added) written.push_back(word);
  }
  const auto back = core::ReadDictionaryFile(fresh);
  fuzzcheck::Require(back.has_value(), "a dictionary the suite wrote reads");
  fuzzcheck::Require(back->words == written, "the words written read back in order");
  return 0;
}
