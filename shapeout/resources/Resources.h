// The exporter's string table and menu, keyed by the numbers of
// ResourceIds.h.
#pragma once

#include <span>

#include "platform/ui/CommandMap.h"
#include "platform/ui/ResourceTables.h"

namespace shapeout {

// Registers the exporter's strings with the shared string table.
void RegisterShapeoutStrings();

std::span<const ui::CommandText> CommandTexts();
const ui::MenuResource& MainMenu();  // menu kMainMenu

}  // namespace shapeout
