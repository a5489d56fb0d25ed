// `cmake --install` of the build tree into a scratch DESTDIR: the layout a
// package or `make install` gives, and that its pieces find each other there
// (an entry's program and icon, the EUDC file type, glyphsplit's face table).
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "desktop/tests/DesktopEntry.h"
#include "desktop/tests/Subprocess.h"

namespace desktop_tests {
namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = "/x";
constexpr char kEudcType[] = "application/x-eudc-font";

std::vector<std::string> Programs() { return SplitList(SUITE_DESKTOP_PROGRAMS, ','); }

std::string ReadBytes(const fs::path& path, std::size_t limit = SIZE_MAX) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char c;
  while (bytes.size() < limit && in.get(c)) bytes.push_back(c);
  return bytes;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Width and height from the IHDR chunk, which a PNG file must begin with.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngSize(const fs::path& path) {
  const std::string head = ReadBytes(path, 24);
  if (head.size() < 24 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  return std::pair(BigEndian32(head, 16), BigEndian32(head, 20));
}

// The name of the root element of a well-formed XML file; empty when the
// file is not well-formed.
std::string XmlRoot(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  std::string root;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && root.empty())
      root = xml.name().toString().toStdString();
  }
  return xml.hasError() ? std::string() : root;
}

struct MimeType {
  std::vector<std::string> globs;
  std::map<std::string, std::string> comments;  // by xml:lang, "" for the default
};

// The types a shared-mime-info package declares; nullopt when it is not
// well-formed.
std::optional<std::map<std::string, MimeType>> ReadMimePackage(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QXmlStreamReader xml(&file);
  std::map<std::string, MimeType> types;
  std::string current;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attribute = [&xml](const char* name) {
      return xml.attributes().value(QLatin1String(name)).toString().toStdString();
    };
    if (xml.name() == u"mime-type") {
      current = attribute("type");
      types[current];
    } else if (xml.name() == u"glob" && !current.empty()) {
      types[current].globs.push_back(attribute("pattern"));
    } else if (xml.name() == u"comment" && !current.empty()) {
      const std::string lang = xml.attributes().value(QLatin1String("xml:lang")).toString().toStdString();
      types[current].comments[lang] = xml.readElementText().toStdString();
    }
  }
  if (xml.hasError()) return std::nullopt;
  return types;
}

class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "suite-install-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    scratch_ = fs::canonical(pattern);
    install_ = RunProgram({SUITE_CMAKE_COMMAND, "--install", SUITE_BINARY_DIR, "--prefix", kPrefix},
                          {{"DESTDIR", scratch_.string()}});
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
  }
  void SetUp() override {
    ASSERT_FALSE(scratch_.empty()) << "no scratch folder";
    ASSERT_EQ(install_.exitCode, 0) << install_.output;
  }

  static fs::path Root() { return scratch_ / fs::path(kPrefix).relative_path(); }

  static inline fs::path scratch_;
  static inline RunResult install_;
};

TEST_F(InstallTest, PutsEveryProgramInBinAsAnExecutable) {
  std::vector<std::string> programs = Programs();
  programs.push_back("eudctool");
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const fs::path path = Root() / "bin" / program;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path << " is missing";
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_TRUE(info.st_mode & S_IXUSR) << "not executable";
    EXPECT_EQ(ReadBytes(path, 4),
              "\x7f"
              "ELF")
        << "not a program";
  }
  const RunResult help = RunProgram({(Root() / "bin/eudctool").string(), "--help"});
  EXPECT_EQ(help.exitCode, 0) << "the installed eudctool does not run:\n" << help.output;
  // webfont runs in the companion program: a usage error (2) comes from it,
  // a companion that cannot be found gives 1.
  const RunResult carried = RunProgram({(Root() / "bin/eudctool").string(), "webfont"});
  EXPECT_EQ(carried.exitCode, 2) << "the installed eudctool does not reach eudctool-carry:\n" << carried.output;
}

TEST_F(InstallTest, GivesEveryProgramAValidEntryWhoseProgramAndIconsAreInstalled) {
  for (const std::string& program : Programs()) {
    SCOPED_TRACE(program);
    const fs::path entryPath = Root() / "share/applications" / (program + ".desktop");
    const std::optional<DesktopEntry> entry = ReadDesktopEntry(entryPath);
    ASSERT_TRUE(entry) << entryPath << " is missing";
    const RunResult validate = RunProgram({DESKTOP_FILE_VALIDATE, entryPath.string()});
    EXPECT_TRUE(validate.exitCode == 0 && validate.output.empty()) << validate.output;

    // A launcher looks the program up in PATH and the icon up in the theme
    // by these names.
    const std::vector<std::string> exec = SplitExec(entry->at("Exec"));
    ASSERT_FALSE(exec.empty());
    EXPECT_TRUE(fs::is_regular_file(Root() / "bin" / exec[0])) << "Exec=" << entry->at("Exec");
    const std::string icon = entry->at("Icon");
    const fs::path hicolor = Root() / "share/icons/hicolor";
    EXPECT_EQ(XmlRoot(hicolor / "scalable/apps" / (icon + ".svg")), "svg") << "no scalable icon " << icon;
    const auto size = PngSize(hicolor / "48x48/apps" / (icon + ".png"));
    ASSERT_TRUE(size) << "no 48 px PNG icon " << icon;
    EXPECT_EQ(size->first, 48u);
    EXPECT_EQ(size->second, 48u);
  }
}

TEST_F(InstallTest, DeclaresTheEudcFileTypeThatCharsmithOpens) {
  std::optional<MimeType> eudc;
  for (const auto& file : fs::directory_iterator(Root() / "share/mime/packages")) {
    SCOPED_TRACE(file.path().string());
    const auto types = ReadMimePackage(file.path());
    ASSERT_TRUE(types) << "not well-formed";
    if (types->contains(kEudcType)) eudc = types->at(kEudcType);
  }
  ASSERT_TRUE(eudc) << "no package declares " << kEudcType;
  EXPECT_EQ(eudc->globs, std::vector<std::string>{"*.tte"});
  EXPECT_FALSE(eudc->comments[""].empty());
  EXPECT_FALSE(eudc->comments["zh_TW"].empty());

  const auto charsmith = ReadDesktopEntry(Root() / "share/applications/charsmith.desktop");
  ASSERT_TRUE(charsmith);
  const std::vector<std::string> types =
      SplitList(charsmith->contains("MimeType") ? charsmith->at("MimeType") : "");
  EXPECT_NE(std::find(types.begin(), types.end(), kEudcType), types.end());
  // The file manager hands the chosen file over through a field code.
  const std::vector<std::string> exec = SplitExec(charsmith->at("Exec"));
  EXPECT_EQ(exec, (std::vector<std::string>{"charsmith", "%f"}));
}

TEST_F(InstallTest, GlyphsplitFindsTheInstalledFaceTable) {
  const fs::path table = Root() / "share/eudc-suite/glyphsplit/faces.txt";
  ASSERT_TRUE(fs::is_regular_file(table));
  EXPECT_EQ(ReadBytes(table), ReadBytes(fs::path(SUITE_SOURCE_DIR) / "glyphsplit/faces.txt"));

  // A face the table does not list makes glyphsplit name the table it read,
  // before it touches anything; every folder it might use is a scratch one.
  const fs::path home = scratch_ / "home";
  fs::create_directories(home);
  const RunResult run =
      RunProgram({(Root() / "bin/glyphsplit").string(), "--out", home.string(), "No Such Face"},
                 {{"HOME", home.string()},
                  {"XDG_CONFIG_HOME", (home / "config").string()},
                  {"XDG_DATA_HOME", (home / "data").string()},
                  {"XDG_CACHE_HOME", (home / "cache").string()},
                  {"EUDC_SUITE_PREFIX", (home / "prefix").string()},
                  {"GLYPHSPLIT_FACE_TABLE", ""}});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("not in the face table " + table.string()), std::string::npos) << run.output;
}

}  // namespace
}  // namespace desktop_tests
