// charsmith: the EUDC character editor.

#include "charsmith/shell/Application.h"
#include "platform/ui/Startup.h"

int main(int argc, char** argv) {
  if (const int status = ui::ReportMissingDisplay("charsmith")) return status;
  return charsmith::RunCharsmith(argc, argv);
}
