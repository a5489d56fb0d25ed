// The font-cache step as a user gets it: whole programs run with a scratch
// HOME and no suite prefix, so every run rebuilds the fontconfig caches the
// way it does on a desktop, side by side with the same work without it.
//   - monocode, 32767 characters of Debian's Ming font (about 3000 distinct,
//     32 fonts) with the Write document, against writing the same bytes into
//     as many files, each synced;
//   - eudctool link and unlink, a put of a new code into a linked file and
//     glyphsplit's first extraction, against the same commands under a suite
//     prefix, which leaves the caches alone;
//   - eudctool put into a full-size EUDC file (6219 glyphs), against cp and
//     sync of the same file: a save costs about a copy.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "monocode/tests/MonocodeFixture.h"
#include "platform/core/CodePage950.h"
#include "platform/core/FontCache.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/ProgramRun.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFace[] = "AR PL Mingti2L Big5";
constexpr std::size_t kDistinct = 3000;
constexpr std::size_t kCharacters = 32767;

// The environment of a user without the suite's prefix: a scratch HOME, the
// desktop's own fontconfig configuration.
class UserScope {
 public:
  explicit UserScope(const std::string& home, const std::string& prefix = {}) {
    Save("HOME"), Save("EUDC_SUITE_PREFIX"), Save("FONTCONFIG_FILE"), Save("XDG_DATA_HOME"),
        Save("XDG_CONFIG_HOME"), Save("XDG_CACHE_HOME");
    setenv("HOME", home.c_str(), 1);
    for (const char* name : {"EUDC_SUITE_PREFIX", "FONTCONFIG_FILE", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "XDG_CACHE_HOME"})
      unsetenv(name);
    if (!prefix.empty()) setenv("EUDC_SUITE_PREFIX", prefix.c_str(), 1);
  }
  ~UserScope() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  void Save(const char* name) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

bool Run(benchmark::State& state, const std::vector<std::string>& argv) {
  const fixture::ProgramRun run = fixture::RunProgram(argv);
  if (run.status != 0) state.SkipWithError((argv[0] + " failed: " + run.err).c_str());
  return run.status == 0;
}

// Every distinct character once, then a skewed draw; UTF-8, as the batch
// mode reads it.
std::string Text() {
  const std::vector<std::uint16_t> codes = monotest::CommonCodes(kDistinct);
  std::string big5;
  std::mt19937 random(7);
  std::geometric_distribution<std::size_t> skew(0.01);
  for (std::size_t i = 0; i < kCharacters; ++i) {
    const std::size_t pick = i < codes.size() ? i : skew(random) % codes.size();
    big5 += core::Big5CodeBytes(codes[pick]);
  }
  return core::Big5ToUtf8(big5);
}

std::vector<std::string> MonocodeRun(const std::string& folder) {
  return {MONOCODE_PROGRAM, "--face", kFace, "--name", "BENCH", "--file", "BENCH", "--wri",
          folder + "/out.wri", folder + "/text.txt"};
}

void BM_MonocodeAsAUserGetsIt(benchmark::State& state) {
  if (!fixture::DebianMingFont()) return state.SkipWithError("fonts-arphic-bsmi00lp is not installed");
  fixture::TempFolder root("benchfontcache");
  fixture::WriteText(root.File("text.txt"), Text());
  const UserScope user(root.Path());
  for (auto _ : state)
    if (!Run(state, MonocodeRun(root.Path()))) break;
}
BENCHMARK(BM_MonocodeAsAUserGetsIt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Diagnostic: the cache step alone, on the folder a monocode run filled.
void BM_RebuildingMonocodesFolder(benchmark::State& state) {
  if (!fixture::DebianMingFont()) return state.SkipWithError("fonts-arphic-bsmi00lp is not installed");
  fixture::TempFolder root("benchfontcache");
  fixture::WriteText(root.File("text.txt"), Text());
  const UserScope user(root.Path());
  if (!Run(state, MonocodeRun(root.Path()))) return;
  for (auto _ : state) {
    std::string error;
    if (!core::RebuildFontCache(root.Path() + "/.local/share/fonts", &error))
      return state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_RebuildingMonocodesFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes monocode writes (its fonts and document, file by file),
// each file synced, and the folder.
void BM_WritingTheSameBytesWithFsync(benchmark::State& state) {
  if (!fixture::DebianMingFont()) return state.SkipWithError("fonts-arphic-bsmi00lp is not installed");
  fixture::TempFolder root("benchfontcache");
  fixture::WriteText(root.File("text.txt"), Text());
  std::vector<std::uintmax_t> sizes;
  {
    const UserScope user(root.Path());
    if (!Run(state, MonocodeRun(root.Path()))) return;
    for (const auto& entry : fs::directory_iterator(root.Path() + "/.local/share/fonts"))
      sizes.push_back(entry.file_size());
    sizes.push_back(fs::file_size(root.File("out.wri")));
  }
  fs::create_directories(root.File("copies"));
  std::vector<char> bytes(*std::max_element(sizes.begin(), sizes.end()), 'x');
  for (auto _ : state) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const int fd = ::open(root.File("copies/" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), sizes[i]) != static_cast<ssize_t>(sizes[i]) || ::fsync(fd) != 0)
        return state.SkipWithError("cannot write the copies");
      ::close(fd);
    }
    const int folder = ::open(root.File("copies").c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
  }
  state.counters["files"] = static_cast<double>(sizes.size());
}
BENCHMARK(BM_WritingTheSameBytesWithFsync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// eudctool link, then unlink (arg 1), of a face to a small EUDC file; under
// a suite prefix (arg 0 = 1) the caches are left alone.
void LinkOrUnlink(benchmark::State& state, bool underPrefix, bool unlink) {
  fixture::TempFolder root("benchfontcache");
  const UserScope user(root.Path(), underPrefix ? root.File("prefix") : std::string());
  const std::string eudc = root.File("mine.tte");
  fixture::WriteText(root.File("square.json"),
                     "{\"contours\": [[[100, 0, 1], [100, 600, 1], [700, 600, 1], [700, 0, 1]]]}");
  if (!Run(state, {EUDCTOOL_PROGRAM, "create", eudc}) ||
      !Run(state, {EUDCTOOL_PROGRAM, "put", eudc, "FA40", root.File("square.json")}))
    return;
  const std::vector<std::string> link = {EUDCTOOL_PROGRAM, "link", kFace, eudc};
  const std::vector<std::string> unlinkFace = {EUDCTOOL_PROGRAM, "unlink", kFace};
  for (auto _ : state) {
    state.PauseTiming();
    fixture::RunProgram(unlink ? link : unlinkFace);  // the first unlink finds nothing to do
    state.ResumeTiming();
    if (!Run(state, unlink ? unlinkFace : link)) break;
  }
}
void BM_LinkAsAUserGetsIt(benchmark::State& state) { LinkOrUnlink(state, false, false); }
void BM_LinkWithoutTheCacheStep(benchmark::State& state) { LinkOrUnlink(state, true, false); }
void BM_UnlinkAsAUserGetsIt(benchmark::State& state) { LinkOrUnlink(state, false, true); }
void BM_UnlinkWithoutTheCacheStep(benchmark::State& state) { LinkOrUnlink(state, true, true); }
BENCHMARK(BM_LinkAsAUserGetsIt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_LinkWithoutTheCacheStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_UnlinkAsAUserGetsIt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_UnlinkWithoutTheCacheStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// eudctool put of a new code into the EUDC file linked to the face, the
// file put back as it was between runs.
void PutIntoALinkedFile(benchmark::State& state, bool underPrefix) {
  fixture::TempFolder root("benchfontcache");
  const UserScope user(root.Path(), underPrefix ? root.File("prefix") : std::string());
  const std::string eudc = root.File("mine.tte"), pristine = root.File("pristine.tte");
  fixture::WriteText(root.File("square.json"),
                     "{\"contours\": [[[100, 0, 1], [100, 600, 1], [700, 600, 1], [700, 0, 1]]]}");
  if (!Run(state, {EUDCTOOL_PROGRAM, "create", eudc}) ||
      !Run(state, {EUDCTOOL_PROGRAM, "put", eudc, "FA40", root.File("square.json")}) ||
      !Run(state, {EUDCTOOL_PROGRAM, "link", kFace, eudc}))
    return;
  fs::copy_file(eudc, pristine);
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(pristine, eudc, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (!Run(state, {EUDCTOOL_PROGRAM, "put", eudc, "FA41", root.File("square.json")})) break;
  }
}
void BM_PutIntoALinkedFileAsAUserGetsIt(benchmark::State& state) { PutIntoALinkedFile(state, false); }
void BM_PutIntoALinkedFileWithoutTheCacheStep(benchmark::State& state) { PutIntoALinkedFile(state, true); }
BENCHMARK(BM_PutIntoALinkedFileAsAUserGetsIt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_PutIntoALinkedFileWithoutTheCacheStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// glyphsplit's first extraction of the Ming face: the new file linked, the
// links' fontconfig file written and its folder's cache rebuilt.
void FirstExtraction(benchmark::State& state, bool underPrefix) {
  if (!fixture::DebianMingFont()) return state.SkipWithError("fonts-arphic-bsmi00lp is not installed");
  fixture::TempFolder root("benchfontcache");
  const UserScope user(root.Path(), underPrefix ? root.File("prefix") : std::string());
  for (auto _ : state) {
    state.PauseTiming();
    fixture::RunProgram({EUDCTOOL_PROGRAM, "unlink", kFace});
    fs::remove_all(root.File("out"));
    fs::create_directories(root.File("out"));
    state.ResumeTiming();
    if (!Run(state, {GLYPHSPLIT_PROGRAM, "--out", root.File("out"), kFace})) break;
  }
}
void BM_FirstExtractionAsAUserGetsIt(benchmark::State& state) { FirstExtraction(state, false); }
void BM_FirstExtractionWithoutTheCacheStep(benchmark::State& state) { FirstExtraction(state, true); }
BENCHMARK(BM_FirstExtractionAsAUserGetsIt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_FirstExtractionWithoutTheCacheStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// A save against a copy: eudctool put of a new code into a full-size EUDC
// file (not linked, so no cache step), and cp + sync of the same file.
void BM_PutIntoAFullSizeFile(benchmark::State& state) {
  fixture::TempFolder root("benchfontcache");
  const UserScope user(root.Path(), root.File("prefix"));
  const std::string eudc = root.File("mine.tte"), pristine = root.File("pristine.tte");
  fixture::WriteText(root.File("square.json"),
                     "{\"contours\": [[[100, 0, 1], [100, 600, 1], [700, 600, 1], [700, 0, 1]]]}");
  if (!Run(state, {EUDCTOOL_PROGRAM, "create", pristine})) return;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(pristine, eudc, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (!Run(state, {EUDCTOOL_PROGRAM, "put", eudc, "FA41", root.File("square.json")})) break;
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(eudc));
}
BENCHMARK(BM_PutIntoAFullSizeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

void BM_CopyAndSyncTheSameFile(benchmark::State& state) {
  fixture::TempFolder root("benchfontcache");
  const std::string pristine = root.File("pristine.tte"), copy = root.File("copy.tte");
  if (!Run(state, {EUDCTOOL_PROGRAM, "create", pristine})) return;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(copy);
    state.ResumeTiming();
    if (!Run(state, {"cp", pristine, copy}) || !Run(state, {"sync", copy})) break;
  }
}
BENCHMARK(BM_CopyAndSyncTheSameFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_MonocodeAsAUserGetsIt/min_time:3.000/real_time", "BM_WritingTheSameBytesWithFsync/min_time:1.000/real_time",
        " (goal: at most 10, and the run under 1 s)"},
       {"BM_LinkAsAUserGetsIt/min_time:1.000/real_time", "BM_LinkWithoutTheCacheStep/min_time:1.000/real_time",
        " (goal: the link under 0.1 s)"},
       {"BM_UnlinkAsAUserGetsIt/min_time:1.000/real_time", "BM_UnlinkWithoutTheCacheStep/min_time:1.000/real_time",
        " (goal: the unlink under 0.1 s)"},
       {"BM_PutIntoALinkedFileAsAUserGetsIt/min_time:1.000/real_time",
        "BM_PutIntoALinkedFileWithoutTheCacheStep/min_time:1.000/real_time", " (goal: the put under 0.1 s)"},
       {"BM_FirstExtractionAsAUserGetsIt/min_time:1.000/real_time",
        "BM_FirstExtractionWithoutTheCacheStep/min_time:1.000/real_time", " (goal: the extraction under 0.1 s)"},
       {"BM_PutIntoAFullSizeFile/min_time:1.000/real_time", "BM_CopyAndSyncTheSameFile/min_time:1.000/real_time",
        " (goal: at most 1.3)"}});
}
