// The association and select-code dialogs as the frame runs them.
#pragma once

#include <cstdint>
#include <optional>

#include "charsmith/shell/MainFrame.h"

namespace charsmith {

std::optional<CMainFrame::Association> RunAssociationDialog(QWidget* parent);
std::optional<std::uint16_t> RunSelectCodeDialog(QWidget* parent, const QString& displayFace);

}  // namespace charsmith
