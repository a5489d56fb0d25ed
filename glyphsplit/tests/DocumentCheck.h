// The editor's view of an extracted file, kept in a file of its own: the
// EUDC document and the library-font reader are separate readers.
#pragma once

#include <cstdint>
#include <string>

namespace gstest {

// Whether the file opens as the face's EUDC document; why not in detail.
bool OpensAsEudcDocument(const std::string& face, const std::string& path, std::string& detail);

// The number of contours the document reads for the code; -1 when it
// cannot be read.
int DocumentContourCount(const std::string& face, const std::string& path, std::uint16_t code);

}  // namespace gstest
