// The editor's string table: message texts, captions and the command
// prompts whose second line is the tool tip.
#pragma once

namespace charsmith {

// Registers the editor's strings with the shared string table.
void RegisterCharsmithStrings();

}  // namespace charsmith
