// The fixed part of every DXF file: header, tables and blocks sections and
// the start of the entities, one line per string 400 ... 1073.
#pragma once

#include <string_view>

namespace shapeout {

// The template line of a string number; empty for a number outside the
// template (and for the template's own empty values).
std::string_view DxfTemplateLine(int id);

}  // namespace shapeout
