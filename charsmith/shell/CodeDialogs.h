// The code and settings dialogs as the frame runs them.
#pragma once

#include <cstdint>
#include <optional>

#include "charsmith/shell/MainFrame.h"

namespace charsmith {

std::optional<CMainFrame::Association> RunAssociationDialog(QWidget* parent);
std::optional<std::uint16_t> RunSelectCodeDialog(QWidget* parent, const QString& displayFace);
// The reference-code dialog on the frame's reference font (which its font
// button may change even when it is cancelled).
std::optional<std::uint16_t> RunReferenceCodeDialog(QWidget* parent, ReferenceFont& font);
void RunImeSetupDialog(QWidget* parent);

}  // namespace charsmith
