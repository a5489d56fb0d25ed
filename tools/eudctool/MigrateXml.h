// Replacing mapped private-use characters in one XML part of a document.
// Only the characters change: the rewrite streams over the part's bytes and
// touches character data, attribute values, CDATA sections, comments and
// processing instructions, so markup, namespaces, quoting and spacing stay
// byte for byte as the writing program left them. libxml2 reads the part
// before (it must be well-formed UTF-8 XML) and after (it must read as the
// same document with the characters replaced, and nothing else).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/eudctool/MigrateMap.h"
#include "tools/eudctool/MigrateText.h"

namespace eudctool {

// The part rewritten, counting into tally; nullopt with error (without the
// part's name) when the part is not well-formed UTF-8 XML, declares a
// document type, or the rewrite does not read back as it should.
std::optional<std::string> MigrateXmlPart(std::string_view xml, const MigrationMap& map,
                                          MigrationTally& tally, std::string& error);

}  // namespace eudctool
