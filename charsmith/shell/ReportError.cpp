/*
 * Turns a font store failure into the editor's message box text, and stays silent when there was
 * no failure.
 */
#include "charsmith/shell/ReportError.h"

#include "charsmith/resources/Strings.h"
#include "platform/ui/MessageBox.h"

namespace charsmith {

void ReportError(QWidget* parent, const fontstore::FontError& error) {
  if (error.kind == fontstore::StoreError::None) return;
  ui::ShowMessage(parent, FontErrorStringId(error.kind));
}

}  // namespace charsmith
