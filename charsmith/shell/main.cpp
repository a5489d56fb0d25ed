// charsmith: the EUDC character editor.
#include <cstring>
#include <iostream>

#include "charsmith/shell/Application.h"
#include "fontstore/EudcLink.h"
#include "platform/ui/Startup.h"

namespace {

// Printed whole for --help or -h before the display check, so help works even without a display.
constexpr char kUsage[] =
    "usage: charsmith [FILE.tte]\n"
    "\n"
    "The EUDC character editor. Without a file it opens with the association\n"
    "dialog, where you link a face (or the default entry) to an EUDC file. With\n"
    "FILE.tte it opens that file at once, as the file of the face linked to it,\n"
    "else of the default entry; a copy already running opens it instead.\n"
    "\n"
    "  --help   this text\n"
    "\n"
    "Scripts use eudctool for the same files and links (eudctool --help).\n";

}  // namespace

int main(int argc, char** argv) {
  // Scans every argument, so a help flag placed after a file name still prints usage and opens
  // nothing.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
  }
  // A nonzero status from the display check is returned at once, before any readings are imported;
  // zero carries on.
  if (const int status = ui::ReportMissingDisplay("charsmith")) return status;
  // Readings of EUDC sets installed or upgraded since the last start.
  for (const auto& [set, imported] : fontstore::ImportNewMachineReadings()) {
    // Import problems are only written to standard error; they never stop the start.
    for (const std::string& problem : imported.problems) std::cerr << "charsmith: " << set << ": " << problem << '\n';
  }
  // Gets the full argument list, any file path included.
  return charsmith::RunCharsmith(argc, argv);
}
