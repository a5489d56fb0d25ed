/*
 * Implements the readings command: it lists every reading registered in the suite's dictionaries,
 * exports them all, or imports a file of them. Each path collects dictionary problems instead of
 * stopping, and prints what it could. It then reports the problems, and any problem turns into a
 * user-error exit.
 */
#include "tools/eudctool/ReadingCommands.h"

#include <string>
#include <vector>

#include "fontstore/EudcLink.h"
#include "platform/core/Utf8.h"
#include "platform/readings/ReadingExport.h"
#include "tools/eudctool/Arguments.h"
#include "tools/eudctool/ToolSupport.h"

namespace eudctool {
namespace {

// A dictionary that cannot be read is worth a line each, and fails the run
// after everything that could be read was done.
bool ReportProblems(const Invocation& inv, const std::vector<std::string>& problems) {
  for (const std::string& problem : problems)
    inv.err << kProgramName << ": " << PrintableText(problem) << '\n';
  return problems.empty();
}

// Prints one line per reading: the method name, the reading and the character as UTF-8, separated
// by tabs.
int ListReadings(const Invocation& inv) {
  std::vector<std::string> problems;
  for (const core::RegisteredReading& r : core::AllRegisteredReadings(&problems)) {
    std::string character;
    core::AppendUtf8(character, r.character);
    inv.out << r.method->name << '\t' << PrintableText(r.reading) << '\t' << character << '\n';
  }
  return ReportProblems(inv, problems) ? kExitSuccess : kExitUserError;
}

int ExportAll(const Invocation& inv) {
  std::vector<std::string> problems;
  const std::vector<core::RegisteredReading> readings = core::AllRegisteredReadings(&problems);
  bool failed = false;
  for (const core::ExportReport& report : core::ExportReadings(readings)) {
    inv.out << PrintableText(report.Line()) << '\n';
    failed = failed || report.status == core::ExportStatus::Failed;
  }
  // A single failed export or any dictionary problem fails the run, but only after every report
  // line has been printed.
  return ReportProblems(inv, problems) && !failed ? kExitSuccess : kExitUserError;
}

int ImportFile(const Invocation& inv, const std::string& path) {
  const fontstore::ReadingsImport imported = fontstore::ImportReadingsFile(path);
  inv.out << imported.added << " readings added, " << imported.present << " registered already\n";
  return ReportProblems(inv, imported.problems) ? kExitSuccess : kExitUserError;
}

}  // namespace

// No values lists, the single value 'export' exports, and 'import FILE' imports; any other shape
// is bad usage.
int RunReadings(const Invocation& inv) {
  const auto a = ParseArguments(inv);
  if (!a) return kExitBadUsage;
  if (a->values.empty()) return ListReadings(inv);
  if (a->values.size() == 1 && a->values[0] == "export") return ExportAll(inv);
  if (a->values.size() == 2 && a->values[0] == "import") return ImportFile(inv, a->values[1]);
  return inv.BadUsage("readings takes nothing, 'export' or 'import FILE'");
}

}  // namespace eudctool
