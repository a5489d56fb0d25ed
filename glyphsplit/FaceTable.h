// The library face table: which faces the extractor offers, one check box
// each, in named groups. It is configuration data, a UTF-8 text file
// installed with the program, so another font library is listed by editing
// or replacing that file:
//
//   # comment
//   [第一集]
//   AR PL Mingti2L Big5
//   AR PL KaitiM Big5
//   [第二集]
//   AR PL UMing TW
//
// A "[title]" line starts a group; every other non-blank line that does not
// begin with '#' names one face, in the order of the check boxes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphsplit {

struct FaceGroup {
  std::string title;
  std::vector<std::string> faces;
};

struct FaceTable {
  std::vector<FaceGroup> groups;

  // Every face in check-box order (group by group).
  std::vector<std::string> Faces() const;
  // The position of a face in Faces(), compared exactly; nullopt when absent.
  std::optional<std::size_t> IndexOf(std::string_view face) const;
};

// The table a text describes; nullopt with error ("line 3: ...") when the
// text is not UTF-8, names a face before any group, names a face twice, has
// an empty group title, or lists no face at all.
std::optional<FaceTable> ParseFaceTable(std::string_view text, std::string& error);

// ParseFaceTable of a file (at most 1 MB); the error names the file.
std::optional<FaceTable> LoadFaceTable(const std::string& path, std::string& error);

// The environment variable that names another face table file.
inline constexpr char kFaceTableVariable[] = "GLYPHSPLIT_FACE_TABLE";
inline constexpr char kFaceTableFileName[] = "faces.txt";

// The places a face table is looked for, first match wins: an explicit file
// (the --faces option) when given, $GLYPHSPLIT_FACE_TABLE, the user's own
// <data folder>/glyphsplit/faces.txt, faces.txt beside the program (the
// build tree), <program>/../share/eudc-suite/glyphsplit/faces.txt and the
// data folder of the configured install prefix.
std::vector<std::string> FaceTableCandidates(const std::string& explicitFile,
                                             const std::string& programFolder);

// The first candidate that exists; nullopt with error listing where it
// looked. An explicit file or the variable's file must exist: neither falls
// through to the next place.
std::optional<std::string> FindFaceTable(const std::string& explicitFile, const std::string& programFolder,
                                         std::string& error);

// The face's check-box label: the name without the library face prefix and
// the spaces after it (the whole name when it does not begin with it).
std::string FaceLabel(std::string_view face);

// The folder of the running program (empty when it cannot be told).
std::string ProgramFolder();

}  // namespace glyphsplit
