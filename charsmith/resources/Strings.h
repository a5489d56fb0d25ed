// The editor's string table: message texts, captions and the command
// prompts whose second line is the tool tip.
#pragma once

#include "fontstore/StoreError.h"

namespace charsmith {

// Registers the editor's strings with the shared string table.
void RegisterCharsmithStrings();

// The string the editor shows for a failure of the font store; 0 for None.
int FontErrorStringId(fontstore::StoreError kind);

}  // namespace charsmith
