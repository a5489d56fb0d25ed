// The editor's menus, accelerators and tool bar, keyed by their resource
// numbers, and the icons drawn for them.
#pragma once

#include <span>

#include "platform/ui/CommandMap.h"
#include "platform/ui/ResourceTables.h"

class QIcon;

namespace charsmith {

// Menu resources: the frame without a child window, and the menus the
// editor, reference and image windows bring.
inline constexpr int kFrameMenu = 128;
inline constexpr int kEditorMenu = 129;
inline constexpr int kReferenceMenu = 130;
inline constexpr int kImageMenu = 131;

std::span<const ui::CommandText> CommandTexts();
// The menu of a resource number (128 ... 131); 128 for an unknown number.
const ui::MenuResource& Menu(int id);
const ui::AcceleratorTable& Accelerators();  // resource 128
const ui::ToolbarResource& Toolbar();        // resource 128

// The 16 x 15 picture of a tool bar button.
QIcon ToolbarIcon(int command);
// Window icons: 128 the frame, 129 the editor window, 130 the reference
// window, 131 the image window.
QIcon WindowIcon(int id);
// The effects menu items 32781 ... 32785: icon 133 + 2k, and 134 + 2k when
// the item is disabled.
QIcon EffectMenuIcon(int command);

}  // namespace charsmith
