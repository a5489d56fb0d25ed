// How the editor runs its modal dialogs. Tests replace the runner to answer
// a dialog through its widgets without a nested event loop of their own.
#pragma once

#include <functional>

class QDialog;

namespace charsmith {

using DialogRunner = std::function<int(QDialog& dialog)>;

// The runner in use; an empty one restores exec().
void SetDialogRunner(DialogRunner runner);
int RunDialog(QDialog& dialog);

}  // namespace charsmith
