#include "shapeout/DxfTemplate.h"

#include <iterator>

#include "shapeout/resources/ResourceIds.h"

namespace shapeout {
namespace {

constexpr std::string_view kTemplate[] = {
    // 400: the header section
    "  0", "SECTION", "  2", "HEADER",
    // 404: the header variables, each a name and its values; 426-437 are
    // the drawing limits, which the writer replaces by the text's
    "  9", "$ACADVER", "  1", "AC1003",
    "  9", "$INSBASE", " 10", "0.0", " 20", "0.0",
    "  9", "$EXTMIN", " 10", "-6", " 20", "-6",
    "  9", "$EXTMAX", " 10", "6", " 20", "6",
    "  9", "$LIMMIN", " 10", "0.0", " 20", "0.0",
    "  9", "$LIMMAX", " 10", "12.0", " 20", "9.0",
    "  9", "$VIEWCTR", " 10", "7.378144", " 20", "4.5",
    "  9", "$VIEWSIZE", " 40", "9.0",
    "  9", "$SNAPMODE", " 70", "     0",
    "  9", "$SNAPUNIT", " 10", "1.0", " 20", "1.0",
    "  9", "$SNAPBASE", " 10", "0.0", " 20", "0.0",
    "  9", "$SNAPANG", " 50", "0.0",
    "  9", "$SNAPSTYLE", " 70", "     0",
    "  9", "$SNAPISOPAIR", " 70", "     0",
    "  9", "$GRIDMODE", " 70", "     0",
    "  9", "$GRIDUNIT", " 10", "0.0", " 20", "0.0",
    "  9", "$ORTHOMODE", " 70", "     0",
    "  9", "$REGENMODE", " 70", "     1",
    "  9", "$FILLMODE", " 70", "     1",
    "  9", "$QTEXTMODE", " 70", "     0",
    "  9", "$DRAGMODE", " 70", "     2",
    "  9", "$LTSCALE", " 40", "1.0",
    "  9", "$OSMODE", " 70", "     0",
    "  9", "$ATTMODE", " 70", "     1",
    "  9", "$TEXTSIZE", " 40", "0.2",
    "  9", "$TRACEWID", " 40", "0.05",
    "  9", "$TEXTSTYLE", "  7", "STANDARD",
    "  9", "$CLAYER", "  8", "0",
    "  9", "$CELTYPE", "  6", "BYLAYER",
    "  9", "$CECOLOR", " 62", "   256",
    "  9", "$DIMSCALE", " 40", "1.0",
    "  9", "$DIMASZ", " 40", "0.18",
    "  9", "$DIMEXO", " 40", "0.0625",
    "  9", "$DIMDLI", " 40", "0.38",
    "  9", "$DIMRND", " 40", "0.0",
    "  9", "$DIMDLE", " 40", "0.0",
    "  9", "$DIMEXE", " 40", "0.18",
    "  9", "$DIMTP", " 40", "0.0",
    "  9", "$DIMTM", " 40", "0.0",
    "  9", "$DIMTXT", " 40", "0.18",
    "  9", "$DIMCEN", " 40", "0.09",
    "  9", "$DIMTSZ", " 40", "0.0",
    "  9", "$DIMTOL", " 70", "     0",
    "  9", "$DIMLIM", " 70", "     0",
    "  9", "$DIMTIH", " 70", "     1",
    "  9", "$DIMTOH", " 70", "     1",
    "  9", "$DIMSE1", " 70", "     0",
    "  9", "$DIMSE2", " 70", "     0",
    "  9", "$DIMTAD", " 70", "     0",
    "  9", "$DIMZIN", " 70", "     0",
    "  9", "$DIMBLK", "  1", "",
    "  9", "$DIMASO", " 70", "     1",
    "  9", "$DIMSHO", " 70", "     0",
    "  9", "$DIMPOST", "  1", "",
    "  9", "$DIMAPOST", "  1", "",
    "  9", "$DIMALT", " 70", "     0",
    "  9", "$DIMALTD", " 70", "     2",
    "  9", "$DIMALTF", " 40", "25.4",
    "  9", "$DIMLFAC", " 40", "1.0",
    "  9", "$LUNITS", " 70", "     2",
    "  9", "$LUPREC", " 70", "     4",
    "  9", "$AXISMODE", " 70", "     0",
    "  9", "$AXISUNIT", " 10", "0.0", " 20", "0.0",
    "  9", "$SKETCHINC", " 40", "0.1",
    "  9", "$FILLETRAD", " 40", "0.0",
    "  9", "$AUNITS", " 70", "     0",
    "  9", "$AUPREC", " 70", "     0",
    "  9", "$MENU", "  1", "ACAD",
    "  9", "$ELEVATION", " 40", "0.0",
    "  9", "$THICKNESS", " 40", "0.0",
    "  9", "$VIEWDIR", " 10", "0.0", " 20", "0.0", " 30", "1.0",
    "  9", "$LIMCHECK", " 70", "     0",
    "  9", "$BLIPMODE", " 70", "     1",
    "  9", "$CHAMFERA", " 40", "0.0",
    "  9", "$CHAMFERB", " 40", "0.0",
    "  9", "$FASTZOOM", " 70", "     1",
    "  9", "$SKPOLY", " 70", "     0",
    "  9", "$TDCREATE", " 40", "2447732.6512363921",
    "  9", "$TDUPDATE", " 40", "2447732.6512363921",
    "  9", "$TDINDWG", " 40", "0.0000000000",
    "  9", "$TDUSRTIMER", " 40", "0.0000000000",
    "  9", "$USRTIMER", " 70", "     1",
    "  9", "$ANGBASE", " 50", "0.0",
    "  9", "$ANGDIR", " 70", "     0",
    "  9", "$PDMODE", " 70", "     0",
    "  9", "$PDSIZE", " 40", "0.0",
    "  9", "$PLINEWID", " 40", "0.0",
    "  9", "$COORDS", " 70", "     0",
    "  9", "$USERI1", " 70", "     0",
    "  9", "$USERI2", " 70", "     0",
    "  9", "$USERI3", " 70", "     0",
    "  9", "$USERI4", " 70", "     0",
    "  9", "$USERI5", " 70", "     0",
    "  9", "$USERR1", " 40", "0.0",
    "  9", "$USERR2", " 40", "0.0",
    "  9", "$USERR3", " 40", "0.0",
    "  9", "$USERR4", " 40", "0.0",
    "  9", "$USERR5", " 40", "0.0",
    // 820: end of the header; the tables section
    "  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES",
    // 826: line types
    "  0", "TABLE", "  2", "LTYPE", " 70", "     2", "  0", "LTYPE", "  2", "CONTINUOUS", "  70",
    "    64", "  3", "Solid line", " 72", "    65", " 73", "     0", " 40", "0.0", "  0",
    "ENDTAB",
    // 848: layers 0 to 8
    "  0", "TABLE", "  2", "LAYER", " 70", "     9", "  0", "LAYER", "  2", "0", " 70", "     0",
    " 62", "     7", "  6", "CONTINUOUS", "  0", "LAYER", "  2", "1", " 70", "     0", " 62",
    "     1", "  6", "CONTINUOUS", "  0", "LAYER", "  2", "2", " 70", "     0", " 62", "     2",
    "  6", "CONTINUOUS", "  0", "LAYER", "  2", "3", " 70", "     0", " 62", "     3", "  6",
    "CONTINUOUS", "  0", "LAYER", "  2", "4", " 70", "     0", " 62", "     4", "  6",
    "CONTINUOUS", "  0", "LAYER", "  2", "5", " 70", "     0", " 62", "     5", "  6",
    "CONTINUOUS", "  0", "LAYER", "  2", "6", " 70", "     0", " 62", "     6", "  6",
    "CONTINUOUS", "  0", "LAYER", "  2", "7", " 70", "     0", " 62", "     7", "  6",
    "CONTINUOUS", "  0", "LAYER", "  2", "8", " 70", "     0", " 62", "     7", "  6",
    "CONTINUOUS", "  0", "ENDTAB",
    // 946: text styles
    "  0", "TABLE", "  2", "STYLE", " 70", "     5", "  0", "STYLE", "  2", "STANDARD", " 70",
    "     0", " 40", "0.0", " 41", "1.0", " 50", "0.0", " 71", "     0", " 42", "0.2", "  3",
    "TXT", "  4", "", "  0", "STYLE", "  2", "GREEK", " 70", "     0", " 40", "0.0", " 41", "1.0",
    " 50", "0.0", " 71", "     0", " 42", "0.2", "  3", "GREEKC", "  4", "", "  0", "STYLE",
    "  2", "ITALICC", " 70", "     0", " 40", "0.0", " 41", "1.0", " 50", "0.0", " 71", "     0",
    " 42", "0.2", "  3", "ITALICC", "  4", "", "  0", "STYLE", "  2", "MONOTXT", " 70", "     0",
    " 40", "0.0", " 41", "1.0", " 50", "0.0", " 71", "     0", " 42", "0.2", "  3", "MONOTXT",
    "  4", "", "  0", "STYLE", "  2", "GOTHICE", " 70", "     0", " 40", "0.0", " 41", "1.0",
    " 50", "0.0", " 71", "     0", " 42", "0.2", "  3", "GOTHICE", "  4", "", "  0", "ENDTAB",
    // 1054: an empty view table; end of the tables
    "  0", "TABLE", "  2", "VIEW", " 70", "     0", "  0", "ENDTAB", "  0", "ENDSEC",
    // 1064: an empty blocks section; the entities section begins
    "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES",
};

static_assert(std::size(kTemplate) == kStrDxfTemplateLast - kStrDxfTemplateFirst + 1);

}  // namespace

std::string_view DxfTemplateLine(int id) {
  if (id < kStrDxfTemplateFirst || id > kStrDxfTemplateLast) return {};
  return kTemplate[id - kStrDxfTemplateFirst];
}

}  // namespace shapeout
