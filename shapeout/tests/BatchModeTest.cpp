// The command line: what it writes, what it refuses and how it says so.
#include "shapeout/BatchMode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <sstream>

#include "fontstore/EudcLink.h"
#include "platform/core/tests/OutlineFontBuilder.h"
#include "platform/core/tests/SuiteFixture.h"
#include "shapeout/Export.h"
#include "shapeout/tests/TestSupport.h"

namespace shapeout {
namespace {

struct BatchRun {
  int status;
  std::string out;
  std::string err;
};

BatchRun Batch(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunBatch(args, out, err);
  return {status, out.str(), err.str()};
}

class BatchModeTest : public ::testing::Test {
 protected:
  testing::LibraryFonts fonts_;
  fixture::TempFolder folder_{"shapeout-batch"};
  const std::string face_ = testing::FixtureFaceName();
};

TEST_F(BatchModeTest, WritesTheSameBytesAsTheExportForEveryExtension) {
  for (const char* name : {"a.eps", "a.ai", "a.dxf", "a.cgm", "a.svg", "UPPER.EPS"}) {
    const std::string out = folder_.File(name);
    const BatchRun run = Batch({"--face", face_, "--text", "中 文A", out});
    ASSERT_EQ(run.status, kExitSuccess) << name << ": " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const TextConversion text = ConvertText("中 文A");
    const auto glyphs = OpenFace(face_);
    ASSERT_TRUE(glyphs);
    const auto path = BuildTextPath(*glyphs, text.big5);
    ASSERT_TRUE(path);
    DrawingInfo info{text.big5.size(), 360, "中 文A"};
    EXPECT_EQ(fixture::ReadText(out), DrawingBytes(*FormatOfPath(name), *path, info)) << name;
  }
  EXPECT_EQ(fixture::ReadText(folder_.File("a.eps")), fixture::ReadText(folder_.File("a.ai")));
}

TEST_F(BatchModeTest, RefusesWithAReasonAndLeavesTheTargetAlone) {
  const std::string target = folder_.File("keep.eps");
  const std::string missingFolder = folder_.File("no/such/folder/x.eps");
  const std::string folderAsTarget = folder_.File("taken.eps");
  ASSERT_EQ(mkdir(folderAsTarget.c_str(), 0755), 0);
  // A FIFO and a character device are refused too, and stay what they are.
  // The device is a null device of the test's own where it may be made (as
  // root), so nothing a faulty run does can reach the system's /dev/null;
  // elsewhere a link to /dev/null, which such a run cannot change.
  const std::string fifo = folder_.File("pipe.svg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string device = folder_.File("null.dxf");
  const bool ownDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (!ownDevice) {
    ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
  }
  // A face of the library's name without Big5 is no face of the library.
  fixture::OutlineFontSpec latin;
  latin.family = face_ + " Latin";
  latin.glyphs = {{0x0041, 0, {{{0, 0}, {0, 500}, {300, 0}}}, 400}};
  ASSERT_TRUE(fonts_.Add("latin.ttf", fixture::BuildOutlineFont(latin)));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // part of the one line on standard error
  };
  const Case cases[] = {
      {{"--face", face_, "--text", "中", "x.txt"}, kExitBadUsage, "must end in"},
      {{"--face", face_, "--text", "中"}, kExitBadUsage, "output file"},
      {{"--text", "中", target}, kExitBadUsage, "--face"},
      {{"--face", face_, target}, kExitBadUsage, "--text"},
      {{"--face", face_, "--text", "中", "--text", "文", target}, kExitBadUsage, "twice"},
      {{"--face", face_, "--text", "中", "--size", "3", target}, kExitBadUsage, "unknown option"},
      {{"--face", face_, "--text", "中", target, "second.eps"}, kExitBadUsage, "one output"},
      {{"--face", face_, "--text", "中😀", target}, kExitFailure, "U+1F600) has no Big5 code"},
      {{"--face", face_, "--text", "", target}, kExitFailure, "empty"},
      {{"--face", face_, "--text", std::string(257, 'A'), target}, kExitFailure, "257 bytes"},
      {{"--face", face_, "--text", "   ", target}, kExitFailure, "no character of the text"},
      {{"--face", "DejaVu Sans", "--text", "中", target}, kExitFailure, "font library"},
      {{"--face", std::string(face_) + " Missing", "--text", "中", target}, kExitFailure, "font library"},
      {{"--face", latin.family, "--text", "中", target}, kExitFailure, "font library"},
      {{"--face", face_, "--text", "中", missingFolder}, kExitFailure, "cannot write"},
      {{"--face", face_, "--text", "中", folderAsTarget},
       kExitFailure,
       "taken.eps is a folder, not a regular file"},
      {{"--face", face_, "--text", "中", fifo}, kExitFailure, "pipe.svg is a FIFO, not a regular file"},
      {{"--face", face_, "--text", "中", device},
       kExitFailure,
       "null.dxf is a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    fixture::WriteText(target, "old contents");
    const BatchRun run = Batch(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("shapeout: ")) << run.err;
    if (c.status == kExitFailure) {
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    }
    EXPECT_EQ(fixture::ReadText(target), "old contents");
  }
  // Nothing beside the targets either: no temporary file left behind.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"keep.eps", "null.dxf", "pipe.svg", "taken.eps"}));
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(device.c_str(), &st), 0);
  EXPECT_TRUE(ownDevice ? S_ISCHR(st.st_mode) : S_ISLNK(st.st_mode));
}

TEST_F(BatchModeTest, HelpDescribesTheCommandLine) {
  const BatchRun run = Batch({"--help"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_NE(run.out.find("usage: shapeout --face FACE --text TEXT OUT"), std::string::npos);
  EXPECT_NE(run.out.find(".svg"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

TEST_F(BatchModeTest, TooLongATextIsWrittenAsFarAsItFitsWithAWarning) {
  // 128 characters of about 500 units pass x = 32767 after some 65.
  std::string text;
  for (int i = 0; i < 128; ++i) text += "中";
  const BatchRun run = Batch({"--face", face_, "--text", text, folder_.File("long.cgm")});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
  EXPECT_FALSE(fixture::ReadText(folder_.File("long.cgm")).empty());
}

// User-defined characters are typed at their Private Use Area code points.
// A code the user has drawn in the face's EUDC file is drawn from that file,
// as every other program shows it; a code the file leaves empty, from the
// face (which has glyphs of its own there, as the Ming face has).
TEST_F(BatchModeTest, EudcCharactersComeFromTheLinkedFileWhereDrawnElseFromTheFace) {
  using fixture::FontContour;
  const FontContour wide = {{100, 0}, {100, 600}, {900, 600}, {900, 0}};
  const FontContour narrow = {{400, -100}, {400, 800}, {600, 800}, {600, -100}};
  const FontContour triangle = {{100, 0}, {900, 0}, {500, 800}};
  fixture::OutlineFontSpec face;
  face.family = face_ + " Eudc";
  face.glyphs = {{0xE000, 0, {narrow}, 1024}, {0xE001, 0, {triangle}, 1024}, {0x4E2D, 0xA4A4, {wide}, 1024}};
  ASSERT_TRUE(fonts_.Add("eudcface.ttf", fixture::BuildOutlineFont(face)));
  fixture::OutlineFontSpec eudc;
  eudc.family = "Linked EUDC";
  eudc.glyphs = {{0xE000, 0, {wide}, 1024}, {0xE001, 0, {}, 1024}};
  const std::string eudcFile = folder_.File("mine.tte");
  ASSERT_TRUE(fixture::WriteBytes(eudcFile, fixture::BuildOutlineFont(eudc)));

  const TextConversion text = ConvertText("\uE000\uE001");
  ASSERT_TRUE(text.Ok());
  EXPECT_EQ(text.big5, "\xFA\x40\xFA\x41");

  fixture::TempFolder prefix{"shapeout-prefix"};
  fixture::PrefixScope scope(prefix.Path());
  ASSERT_TRUE(fontstore::EnsureEudcKey());
  // The glyph of each code as each source has it.
  auto outline = [](const std::string& file, std::uint16_t code) {
    auto f = core::OutlineFace::Open({file, 0}, kPathEm);
    EXPECT_TRUE(f);
    if (!f) return std::vector<core::OutlinePolygon>{};
    f->SetEudcMapping([](std::uint16_t c) -> char32_t {
      return c == 0xFA40 ? 0xE000 : c == 0xFA41 ? 0xE001 : 0;
    });
    return f->GlyphOutline(code);
  };
  const std::string faceFile = fonts_.Root() + "/fonts/eudcface.ttf";
  const struct {
    const char* link;  // nullptr: no link at all
    std::string fa40From;
  } cases[] = {{nullptr, faceFile}, {"face", eudcFile}, {fontstore::kSystemDefaultEudcFont, eudcFile}};
  for (const auto& c : cases) {
    for (const auto& [name, path] : fontstore::ListEudcLinks()) ASSERT_TRUE(fontstore::DeleteEudcLink(name));
    if (c.link) {
      ASSERT_TRUE(fontstore::WriteEudcLink(std::string(c.link) == "face" ? face.family : c.link, eudcFile));
    }
    const auto glyphs = OpenFace(face.family);
    ASSERT_TRUE(glyphs);
    core::GlyphMetrics metrics;
    EXPECT_EQ(glyphs->Glyph(0xFA40, metrics), outline(c.fa40From, 0xFA40)) << (c.link ? c.link : "no link");
    const auto fa41 = glyphs->Glyph(0xFA41, metrics);
    EXPECT_FALSE(fa41.empty());
    EXPECT_EQ(fa41, outline(faceFile, 0xFA41));

    const std::string out = folder_.File("eudc.svg");
    const BatchRun run = Batch({"--face", face.family, "--text", "\uE000\uE001中", out});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const auto path = BuildTextPath(*glyphs, text.big5 + "\xA4\xA4");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->characters.size(), 3u);
    EXPECT_TRUE(path->characters[0].outlined && path->characters[1].outlined);
  }
}

// A path of one long curvy contour: a DXF of some megabytes.
TextPath LongCurvyPath() {
  TextPath path;
  constexpr int kNodes = 3000;
  for (int i = 0; i < kNodes; ++i) {
    PathNode n;
    n.anchor = {static_cast<std::int16_t>(i * 7 % 30000), static_cast<std::int16_t>(100 + i % 500)};
    n.in = {static_cast<std::int16_t>(n.anchor.x + 3), static_cast<std::int16_t>(n.anchor.y - 5)};
    n.out = {static_cast<std::int16_t>(n.anchor.x - 3), static_cast<std::int16_t>(n.anchor.y + 5)};
    n.Set(NodeFlag::CurveIn);
    n.Set(NodeFlag::CurveOut);
    if (i == 0) n.Set(NodeFlag::SubpathStart);
    if (i == kNodes - 1) n.Set(NodeFlag::SubpathEnd), n.Set(NodeFlag::GlyphEnd);
    if (i == 0 || i == kNodes - 1) n.Set(NodeFlag::SubpathClosed);
    path.nodes.push_back(n);
  }
  path.subpathCount = 1;
  return path;
}

// The largest regular file the process has open in folder, by its open
// descriptors (an unnamed temporary has no name to look for).
long LargestOpenFileIn(const std::string& folder) {
  long largest = -1;
  for (int fd = 0; fd < 1024; ++fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = 0;
    struct stat st {};
    if (std::string(target).starts_with(folder + "/") && fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
      largest = std::max<long>(largest, st.st_size);
  }
  return largest;
}

// A run killed while its DXF is being written leaves the old file as it
// was and nothing beside it: the pieces went into a temporary that dies
// with the process.
TEST(KilledExportTest, ADxfWriteKilledHalfwayLeavesTheOldFileAndNothingBeside) {
  fixture::TempFolder folder("shapeout-kill");
  const std::string target = folder.File("big.dxf");
  fixture::WriteText(target, "old drawing");
  const TextPath path = LongCurvyPath();
  const DrawingInfo info{130, 360, ""};
  ASSERT_GT(WriteDxf(path, info).size(), 4 * kDrawingPieceBytes);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    std::size_t pieces = 0;
    long bytes = 0;
    WriteDrawingFile(ExportFormat::Dxf, path, info, target, [&](std::string_view piece) {
      bytes += static_cast<long>(piece.size());
      // The second piece is in the file: tell how much the file beside the
      // target holds, and die there.
      if (++pieces == 2) {
        const long held[2] = {LargestOpenFileIn(folder.Path()), bytes};
        (void)!write(report[1], held, sizeof held);
        kill(getpid(), SIGKILL);
      }
      return true;
    });
    _exit(0);
  }
  close(report[1]);
  long held[2] = {-1, 0};  // the file beside the target, the pieces made
  const ssize_t got = read(report[0], held, sizeof held);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the write ended before its second piece";
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof held));
  EXPECT_GT(held[1], static_cast<long>(kDrawingPieceBytes));
  EXPECT_EQ(held[0], held[1]) << "the pieces go to the disk as they are made";
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"big.dxf"});
  EXPECT_EQ(fixture::ReadText(target), "old drawing");
}

}  // namespace
}  // namespace shapeout
