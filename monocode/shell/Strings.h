// The transcoder's strings and menu texts.
#pragma once

#include <span>

#include "platform/ui/CommandMap.h"

namespace monocode {

void RegisterMonocodeStrings();
std::span<const ui::CommandText> CommandTexts();

}  // namespace monocode
