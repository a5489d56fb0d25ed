// The editor's menus, accelerators and tool bar, keyed by their resource
// numbers, and the icons drawn for them.
#pragma once

#include <span>

#include "charsmith/resources/ResourceIds.h"
#include "platform/ui/CommandMap.h"
#include "platform/ui/ResourceTables.h"

class QIcon;

namespace charsmith {

std::span<const ui::CommandText> CommandTexts();
// The menu of a resource number (kFrameMenu ... kImageMenu); the frame's
// for an unknown number.
const ui::MenuResource& Menu(int id);
const ui::AcceleratorTable& Accelerators();  // kAcceleratorsId
const ui::ToolbarResource& Toolbar();        // kToolbarId

// The 16 x 15 picture of a tool bar button.
QIcon ToolbarIcon(int command);
// Window icons: kFrameIcon ... kImageIcon.
QIcon WindowIcon(int id);
// The effects menu items kCmdFlipHorizontal ... kCmdRotate270, with their
// disabled look.
QIcon EffectMenuIcon(int command);

}  // namespace charsmith
