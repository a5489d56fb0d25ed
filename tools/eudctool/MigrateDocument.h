// Replacing mapped private-use characters in an OpenDocument file (a zip
// archive whose first entry, mimetype, names the kind of document): the text
// of its XML parts is rewritten, every other part is carried over byte for
// byte, and the parts keep their order, names and compression methods.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/eudctool/MigrateMap.h"
#include "tools/eudctool/MigrateText.h"

namespace eudctool {

// What a document may unpack to: past this it is refused (a zip bomb
// would otherwise fill the memory).
struct DocumentLimits {
  std::uint64_t unpackedBytes = std::uint64_t{1} << 30;
  // An XML part is read into a tree many times its size, twice.
  std::uint64_t xmlPartBytes = std::uint64_t{32} << 20;
  std::uint64_t entries = 65536;
};

struct DocumentMigration {
  std::string bytes;                      // the new archive
  std::string mediaType;                  // as its mimetype part says
  std::vector<std::string> changedParts;  // in archive order
  bool signed_ = false;                   // carries digital signatures
};

// True when the bytes begin as a zip archive does.
bool LooksLikeZip(std::string_view bytes);

// The document rewritten, counting into tally; nullopt with error when it
// is not an OpenDocument file this can rewrite, or is damaged anywhere (a
// part that does not unpack or fails its checksum, an XML part that does
// not read), or unpacks to more than the limits allow. A document where
// nothing is replaced comes back as the very same bytes.
std::optional<DocumentMigration> MigrateOpenDocument(std::string_view archive, const MigrationMap& map,
                                                     MigrationTally& tally, std::string& error,
                                                     const DocumentLimits& limits = {});

}  // namespace eudctool
