// eudctool package: an office's EUDC set as a Debian package, installed by
// dpkg into a scratch root (never the machine's own files), and what every
// program draws once it is installed, upgraded and removed.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <filesystem>
#include <regex>
#include <sstream>

#include "desktop/tests/ScratchRoot.h"
#include "fontstore/EudcLink.h"
#include "fontstore/FontconfigMirror.h"
#include "tools/eudctool/PackageFormat.h"
#include "tools/eudctool/tests/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using desktop_tests::FindProgram;
using desktop_tests::RunProgram;
using desktop_tests::RunResult;
using desktop_tests::ScratchRoot;
using tool_fixture::Contains;

// Outline fed to `put` for each code a test file draws: one closed square spanning x 100 to 700
// and y 0 to 600.
constexpr char kSquare[] = R"({"contours": [[[100, 0, 1], [100, 600, 1], [700, 600, 1], [700, 0, 1]]]})";
// A second outline, used only for the user's own file, so that file has content of its own beside
// the set's square files.
constexpr char kTriangle[] = R"({"contours": [[[100, 0, 1], [400, 800, 1], [700, 0, 1]]]})";

// Returns the lowercase hex SHA-256 of the file's bytes. If the file cannot be opened it returns a
// marker holding the path instead. That marker starts with "(", so it never equals a real digest,
// and two unreadable files at different paths never compare equal.
std::string Sha256(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return "(unreadable " + path + ")";
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

// Lists every entry below the folder, directories included, in the iterator's order. A missing
// folder or any error ends the walk quietly, so the result may be empty or partial. Callers
// compare it only where a single entry is expected.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    files.push_back(it->path().string());
  return files;
}

// Each text is checked both as a package name and as a version. For example "1.0-" passes as a
// name but not as a version, "2:1.0-1" is a version but not a name, and "a" fails as a name while
// "ab" passes.
TEST(PackageNames, OnlyDebianNamesAndVersionsPass) {
  struct Case {
    const char* text;
    bool name;
    bool version;
  };
  const Case cases[] = {
      {"office-set", true, false}, {"ab", true, false},       {"a", false, false},
      {"Office", false, false},    {"-ab", false, false},     {"a_b", false, false},
      {"a b", false, false},       {"ab/../x", false, false}, {"ab\nPackage: x", false, false},
      {"1.0", true, true},         {"1.0-1", true, true},     {"2:1.0-1", false, true},
      {"1.0~rc1+b2", false, true}, {"1.0-1-2", true, true},   {"x1", true, false},
      {"1:", false, false},        {"a:1", false, false},     {"1.0-", true, false},
      {"1.0_1", false, false},     {"1 0", false, false},     {"1.0\nDepends: x", false, false},
      {"1/2", false, false},       {"", false, false},        {"1.0-a:b", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eudctool::IsValidPackageName(c.text), c.name) << c.text;
    EXPECT_EQ(eudctool::IsValidPackageVersion(c.text), c.version) << c.text;
  }
  // The epoch is dropped for the file name: "2:1.0-1" gives "1.0-1", which is what Package builds
  // its expected .deb path from.
  EXPECT_EQ(eudctool::VersionInFileName("2:1.0-1"), "1.0-1");
}

class PackageTest : public tool_fixture::ToolTest {
 protected:
  // Every test in this fixture and the one derived from it is skipped without dpkg-deb. The two
  // outlines are written into dir_ so EudcFile can name them by file name.
  void SetUp() override {
    if (FindProgram("dpkg-deb").empty())
      GTEST_SKIP() << "dpkg-deb is not installed: no Debian package can be built";
    UseOwnPrefix();
    ASSERT_TRUE(fixture::WriteText(dir_ + "/square.json", kSquare));
    ASSERT_TRUE(fixture::WriteText(dir_ + "/triangle.json", kTriangle));
  }

  // An EUDC file with the square at each code.
  std::string EudcFile(const std::string& name, const std::vector<std::string>& codes,
                       const std::string& shape = "square.json") {
    // `create --force` replaces any earlier file of the same name. Each `put` failure is only an
    // EXPECT, so the path is returned even when a step failed.
    const std::string path = dir_ + "/" + name;
    EXPECT_EQ(Run({"create", path, "--force"}).status, 0);
    for (const std::string& code : codes) EXPECT_EQ(Run({"put", path, code, dir_ + "/" + shape}).status, 0);
    return path;
  }

  // Packs the set always as "office-set" into dir_/debs, with extra options appended after the
  // fixed ones. The returned path follows name_version_all.deb with the epoch stripped, and it is
  // not checked here; callers assert it exists.
  std::string Package(const std::string& version, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"package", "--name", "office-set",  "--version",
                                  version,   "--out",  dir_ + "/debs"};
    args.insert(args.end(), more.begin(), more.end());
    const tool_fixture::Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return dir_ + "/debs/office-set_" + eudctool::VersionInFileName(version) + "_all.deb";
  }
};

// Invalid metadata and invalid inputs must fail with status 1 before the output folder is created,
// so "refused" must never appear.
TEST_F(PackageTest, BadNameOrVersionIsRefusedAndNothingIsWritten) {
  const std::string tte = EudcFile("set.tte", {"FA40"});
  const std::pair<const char*, const char*> bad[] = {{"Office", "1.0"},
                                                     {"office;rm", "1.0"},
                                                     {"office", "one"},
                                                     {"office", "1.0\nDepends: evil"},
                                                     {"o", "1"}};
  // Covers an uppercase name, a shell-looking name, a non-numeric version, a newline that would
  // add a control field, and a one-letter name.
  for (const auto& [name, version] : bad) {
    const tool_fixture::Result r =
        Run({"package", "--name", name, "--version", version, "--default", tte, "--out", dir_ + "/refused"});
    EXPECT_EQ(r.status, 1) << name << " " << version;
    EXPECT_TRUE(Contains(r.err, "cannot be a package")) << r.err;
    EXPECT_FALSE(fs::exists(dir_ + "/refused")) << name << " " << version;
  }
  // A file that is not an EUDC file, and a face given twice, likewise.
  ASSERT_TRUE(fixture::WriteText(dir_ + "/not.tte", "text"));
  // A file that is not an EUDC file, given as the default, is refused.
  EXPECT_EQ(Run({"package", "--name", "office", "--version", "1", "--default", dir_ + "/not.tte", "--out",
                 dir_ + "/refused"})
                .status,
            1);
  // The same face named twice with --face is refused.
  EXPECT_EQ(Run({"package", "--name", "office", "--version", "1", "--face", "F=" + tte, "--face", "F=" + tte,
                 "--out", dir_ + "/refused"})
                .status,
            1);
  // Nor can the Maintainer field taken from the environment carry a field of its own.
  setenv("DEBEMAIL", "office@example.org\nDepends: evil", 1);
  // The Maintainer value comes from DEBEMAIL. A newline in it must be refused like a newline in
  // the version.
  const tool_fixture::Result mail =
      Run({"package", "--name", "office", "--version", "1", "--default", tte, "--out", dir_ + "/refused"});
  // The variable is restored before any check, so no later test sees it.
  unsetenv("DEBEMAIL");
  EXPECT_EQ(mail.status, 1) << mail.err;
  EXPECT_FALSE(fs::exists(dir_ + "/refused"));
}

// Builds a package with a default file, one named face and the user's readings, then installs it
// into a scratch root. It checks every installed file, then purges and expects nothing to remain.
TEST_F(PackageTest, InstallsTheFilesTheFontconfigFileAndTheReadingsAndRemovesThem) {
  const std::string tte = EudcFile("set.tte", {"FA40", "FA41"});
  const std::string faceFile = EudcFile("face.tte", {"FA42"});
  // A reading of FA40 (U+E000) registered by the one who builds the set.
  ASSERT_TRUE(fixture::WriteText(dir_ + "/mine.tsv", "cangjie\t口口\t\xEE\x80\x80\n"));
  // The reading goes into the user's store first; --readings then packs that store into the set.
  ASSERT_EQ(Run({"readings", "import", dir_ + "/mine.tsv"}).status, 0);
  const std::string deb =
      Package("1.0-1", {"--default", tte, "--face", "新細明體=" + faceFile, "--readings"});
  ASSERT_TRUE(fs::exists(deb));
  // Nothing but the package is left in the folder.
  EXPECT_EQ(FilesUnder(dir_ + "/debs"), std::vector<std::string>{deb});

  ScratchRoot root(dir_ + "/root");
  // Snapshot of the host's dpkg database, compared after the purge to show that installing into
  // the scratch root left it untouched.
  const std::string status = fixture::ReadText("/var/lib/dpkg/status");
  const RunResult installed = root.Dpkg({"--install", deb});
  ASSERT_EQ(installed.exitCode, 0) << installed.output;

  // The installed default must be byte-identical to the source file.
  const std::string fonts = root.File("usr/share/fonts/eudc-suite/office-set");
  EXPECT_EQ(Sha256(fonts + "/default.tte"), Sha256(tte));
  const std::string sets = root.File("usr/share/eudc-suite/sets/office-set");
  EXPECT_EQ(fixture::ReadText(sets + "/version"), "1.0-1\n");
  const std::string links = fixture::ReadText(sets + "/links");
  // The links file has one "name TAB installed path" line per face. The named face's file name has
  // an unpredictable suffix after "face-", so only its prefix is checked.
  EXPECT_TRUE(Contains(links, "SystemDefaultEUDCFont\t/usr/share/fonts/eudc-suite/office-set/default.tte\n"))
      << links;
  EXPECT_TRUE(Contains(links, "新細明體\t/usr/share/fonts/eudc-suite/office-set/face-")) << links;
  EXPECT_EQ(fixture::ReadText(sets + "/readings.tsv"), "cangjie\t口口\t\xEE\x80\x80\n");

  // The fontconfig file is enabled in conf.d and is the one the per-user
  // generator writes for the same links.
  const std::string link = root.File("etc/fonts/conf.d/45-eudc-suite-office-set.conf");
  // conf.d holds only a symlink to conf.avail, and its target is absolute as seen on the machine,
  // not inside the scratch root.
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "/usr/share/fontconfig/conf.avail/45-eudc-suite-office-set.conf");
  const std::string conf =
      fixture::ReadText(root.File("usr/share/fontconfig/conf.avail/45-eudc-suite-office-set.conf"));
  // The expected config is built from the installed paths together with the code points the source
  // files draw.
  const auto drawn = fontstore::DrawnCodePoints(tte);
  ASSERT_TRUE(drawn);
  std::vector<fontstore::MachineEudcLink> expected{
      {"SystemDefaultEUDCFont", "/usr/share/fonts/eudc-suite/office-set/default.tte", *drawn}};
  std::string ignored;
  // Takes the face's installed path from the links file, from just after "新細明體\t" up to the end of
  // that line.
  const std::string face = links.substr(links.find("新細明體\t") + std::string("新細明體\t").size());
  expected.push_back({"新細明體", face.substr(0, face.find('\n')), *fontstore::DrawnCodePoints(faceFile)});
  // The packaged config must match the generator's output byte for byte. If the generator fails,
  // value_or("") makes the comparison fail rather than crash.
  EXPECT_EQ(conf, fontstore::MachineEudcSetConfig(expected, &ignored).value_or(""));

  // eudctool links shows the set's links as the machine's.
  const tool_fixture::Result listed = [&] {
    // Points the data search path at the root's usr/share so `links` finds the set. The variable
    // is restored inside the lambda, before any check.
    setenv("XDG_DATA_DIRS", root.File("usr/share").c_str(), 1);
    auto r = Run({"links"});
    unsetenv("XDG_DATA_DIRS");
    return r;
  }();
  EXPECT_TRUE(Contains(
      listed.out,
      "SystemDefaultEUDCFont\t/usr/share/fonts/eudc-suite/office-set/default.tte\tsystem:office-set\n"))
      << listed.out;

  // Purge removes conffiles as well, so Leftovers must come back empty.
  const RunResult purged = root.Dpkg({"--purge", "office-set"});
  ASSERT_EQ(purged.exitCode, 0) << purged.output;
  EXPECT_EQ(root.Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(fixture::ReadText("/var/lib/dpkg/status"), status);
}

TEST_F(PackageTest, AnUpgradeWithMoreCharactersReplacesTheSet) {
  const std::string one = Package("1.0", {"--default", EudcFile("one.tte", {"FA40"})});
  const std::string two = Package("1.1", {"--default", EudcFile("two.tte", {"FA40", "FA41", "C6A1"})});
  ScratchRoot root(dir_ + "/root");
  ASSERT_EQ(root.Dpkg({"--install", one}).exitCode, 0);
  // The installed path stays the same across versions, so the same path is read before and after
  // the upgrade.
  const std::string installed = root.File("usr/share/fonts/eudc-suite/office-set/default.tte");
  EXPECT_EQ(fontstore::DrawnCodePoints(installed)->size(), 1u);
  const RunResult upgraded = root.Dpkg({"--install", two});
  ASSERT_EQ(upgraded.exitCode, 0) << upgraded.output;
  EXPECT_EQ(fontstore::DrawnCodePoints(installed)->size(), 3u);
  // FA40 and FA41 are U+E000 and U+E001, which are 57344 and 57345 in decimal. The regenerated
  // config holds them as one range.
  EXPECT_TRUE(
      Contains(fixture::ReadText(root.File("usr/share/fontconfig/conf.avail/45-eudc-suite-office-set.conf")),
               "<range><int>57344</int><int>57345</int></range>"));
  EXPECT_EQ(fixture::ReadText(root.File("usr/share/eudc-suite/sets/office-set/version")), "1.1\n");
}

TEST_F(PackageTest, LintianFindsNoErrorsInASetsPackage) {
  const std::string lintian = FindProgram("lintian");
  if (lintian.empty()) GTEST_SKIP() << "lintian is not installed";
  const std::string deb = Package("1.0-1", {"--default", EudcFile("set.tte", {"FA40"}), "--face",
                                            "新細明體=" + EudcFile("face.tte", {"FA41"})});
  // --no-cfg keeps any lintian profile of the user out, and --allow-root lets the test run as
  // root.
  const RunResult run = RunProgram({lintian, "--no-cfg", "--allow-root", deb});
  std::istringstream lines(run.output);
  std::vector<std::string> errors;
  for (std::string line; std::getline(lines, line);) {
    // Only lines starting with "E: " count; warnings and informational tags are ignored.
    if (line.rfind("E: ", 0) == 0) errors.push_back(line);
  }
  EXPECT_EQ(errors, std::vector<std::string>{}) << run.output;
}

// Installed sets' readings reach a user once per version of the set.
TEST_F(PackageTest, ReadingsOfAnInstalledSetAreImportedOncePerVersion) {
  // A set laid out by hand, without dpkg, in the same sets/<name> layout the package installs: a
  // version file plus readings.tsv.
  const std::string sets = dir_ + "/share/eudc-suite/sets/office-set";
  fs::create_directories(sets);
  ASSERT_TRUE(fixture::WriteText(sets + "/version", "1.0\n"));
  ASSERT_TRUE(fixture::WriteText(sets + "/readings.tsv", "cangjie\t口口\t\xEE\x80\x80\n"));
  setenv("XDG_DATA_DIRS", (dir_ + "/share").c_str(), 1);
  // Each entry pairs a set with its import counts. The first call for version 1.0 adds the one
  // reading.
  const auto first = fontstore::ImportNewMachineReadings();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].second.added, 1);
  EXPECT_EQ(fontstore::ImportNewMachineReadings().size(), 0u);  // this version is in already
  // A new version that keeps the old reading and adds one more: the second call imports again,
  // counting one reading added and one already present.
  ASSERT_TRUE(fixture::WriteText(sets + "/version", "1.1\n"));
  ASSERT_TRUE(
      fixture::WriteText(sets + "/readings.tsv", "cangjie\t口口\t\xEE\x80\x80\ncangjie\t口\t\xEE\x80\x81\n"));
  const auto upgraded = fontstore::ImportNewMachineReadings();
  // Restored before the ASSERTs, which would otherwise return early and leave the variable set.
  unsetenv("XDG_DATA_DIRS");
  ASSERT_EQ(upgraded.size(), 1u);
  EXPECT_EQ(upgraded[0].second.added, 1);
  EXPECT_EQ(upgraded[0].second.present, 1);
  // The newly added reading is in the user's own store, which `readings` lists.
  const tool_fixture::Result listed = Run({"readings"});
  EXPECT_TRUE(Contains(listed.out, "口\t\xEE\x80\x81")) << listed.out;
}

constexpr char kFace[] = "AR PL Mingti2L Big5";  // Debian's Big5 Ming font

// What programs on a machine with the set installed draw: pango-view and
// fc-match run in a mount namespace of their own in which the scratch
// root's font folders and fontconfig configuration stand where the
// machine's would, so the set's fontconfig file finds its fonts at the paths
// it names. The user has a home of the test's own and no links.
class InstalledSetDrawingTest : public PackageTest {
 protected:
  // The base SetUp may have skipped; IsSkipped stops the rest from running. The probe runs `true`
  // under unshare, so a machine that refuses user and mount namespaces skips the test instead of
  // failing it.
  void SetUp() override {
    PackageTest::SetUp();
    if (IsSkipped()) return;
    const auto ming = fixture::DebianMingFont();
    if (!ming) GTEST_SKIP() << "the Big5 Ming font of Debian (fonts-arphic-bsmi00lp) is not installed";
    if (FindProgram("pango-view").empty()) GTEST_SKIP() << "pango-view (pango1.0-tools) is not installed";
    if (RunProgram({FindProgram("unshare"), "--user", "--map-root-user", "--mount", "true"}).exitCode != 0)
      GTEST_SKIP()
          << "this machine allows no mount namespace (unshare --user --mount), which the test needs to "
             "put the scratch root's fonts where the set's fontconfig file looks for them";
    // The library face outside the machine's font folder, which the
    // scratch root's folder stands in for.
    fs::create_directories(dir_ + "/ming");
    // The copied Ming font is found through the second <dir> of fonts.conf, a path that stays the
    // same inside the namespace.
    fs::copy_file(*ming, dir_ + "/ming/" + fs::path(*ming).filename().string());
    // The root is created only after every skip check, which is why root_ is optional.
    root_.emplace(dir_ + "/root");
    // These folders must exist as sources for the bind mounts that InMachine makes.
    for (const char* folder :
         {"usr/share/fonts", "usr/share/fontconfig", "var/cache/fontconfig", "etc/fonts/conf.d"})
      fs::create_directories(root_->File(folder));
    // All paths are absolute as the program sees them inside the namespace, where the root's
    // folders are mounted over the machine's.
    ASSERT_TRUE(fixture::WriteText(
        root_->File("etc/fonts/fonts.conf"),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n  <dir>/usr/share/fonts</dir>\n  <dir>" +
            dir_ +
            "/ming</dir>\n"
            "  <cachedir>/var/cache/fontconfig</cachedir>\n"
            "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n"));
    // As Debian's 50-user.conf: the user's own files, read after the set's.
    ASSERT_TRUE(fixture::WriteText(
        root_->File("etc/fonts/conf.d/50-user.conf"),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
        "</fontconfig>\n"));
    // Digest of the Ming font, used to recognise glyphs that it drew.
    ming_ = Sha256(*ming);
  }

  // Runs argv in a new user and mount namespace. A script bind-mounts each scratch-root folder
  // over the machine's folder, then execs argv. The "sh" after the script becomes $0, so argv
  // arrives as "$@". With set -e, a failed mount stops the run before the program starts.
  RunResult InMachine(const std::vector<std::string>& argv) {
    const std::string home = dir_ + "/home";
    fs::create_directories(home);
    std::string script = "set -e\n";
    for (const char* folder :
         {"/usr/share/fonts", "/usr/share/fontconfig", "/var/cache/fontconfig", "/etc/fonts"}) {
      fs::create_directories(root_->Path() + folder);  // dpkg removes them with the set's last file
      script += std::string("mount --bind '") + root_->Path() + folder + "' " + folder + "\n";
    }
    script += "exec \"$@\"\n";
    std::vector<std::string> args{
        FindProgram("unshare"), "--user", "--map-root-user", "--mount", "sh", "-c", script, "sh"};
    args.insert(args.end(), argv.begin(), argv.end());
    // The user's home and XDG folders live under dir_, so no link of the real user is seen.
    return RunProgram(args, {{"HOME", home},
                             {"XDG_CONFIG_HOME", home + "/.config"},
                             {"XDG_DATA_HOME", home + "/.local/share"},
                             {"XDG_CACHE_HOME", home + "/.cache"},
                             {"XDG_DATA_DIRS", root_->File("usr/share")},
                             {"FONTCONFIG_FILE", ""},
                             {"FONTCONFIG_PATH", ""},
                             {"EUDC_SUITE_PREFIX", ""}});
  }

  // For each character pango sets of the text in the face, the SHA-256 of
  // the file that drew it.
  // A maintainer script of the set as the machine runs it (dpkg --root ran
  // it with DPKG_ROOT, where it leaves the root's caches alone).
  void RunScript(const std::string& script, const std::string& action) {
    // Runs the script that dpkg left under the root's var/lib/dpkg/info through /bin/sh, with the
    // action as its only argument, as in "configure".
    const RunResult run =
        InMachine({"/bin/sh", root_->File("var/lib/dpkg/info/office-set." + script), action});
    EXPECT_EQ(run.exitCode, 0) << script << ": " << run.output;
  }

  std::vector<std::string> Draw(const std::string& text) {
    const std::string layout = dir_ + "/layout.json";
    // Removes the previous layout, so a failed pango-view cannot leave an old file to be parsed.
    fs::remove(layout);
    const RunResult run =
        InMachine({FindProgram("pango-view"), "-q", std::string("--font=") + kFace + " 40", "--text=" + text,
                   "--serialize-to=" + layout, "-o", dir_ + "/drawn.png"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> files;
    const std::string json = fixture::ReadText(layout);
    // Each run names its font's checksum, then lists its glyphs.
    const std::regex checksum(R"re("checksum"\s*:\s*"([0-9a-f]+)")re");
    const std::regex glyph(R"re("glyph"\s*:)re");
    std::smatch m;
    std::string rest = json;
    while (std::regex_search(rest, m, checksum)) {
      const std::string sum = m[1];
      rest = m.suffix();
      // When no further checksum follows, npos makes substr take the rest of the text.
      const std::size_t next = rest.find("\"checksum\"");
      const std::string run = rest.substr(0, next);
      for (auto it = std::sregex_iterator(run.begin(), run.end(), glyph); it != std::sregex_iterator(); ++it)
        files.push_back(sum);
    }
    return files;
  }

  std::string Match(const std::string& pattern) {
    // Returns the raw output of fc-match: the matched font file, or whatever the program printed
    // otherwise.
    return InMachine({FindProgram("fc-match"), pattern, "file"}).output;
  }

  std::optional<ScratchRoot> root_;
  std::string ming_;
};

TEST_F(InstalledSetDrawingTest, EveryUserSeesTheSetAfterInstallAndUpgradeAndNotAfterRemoval) {
  const std::string one = Package("1.0", {"--default", EudcFile("one.tte", {"FA40"})});
  const std::string two = Package("1.1", {"--default", EudcFile("two.tte", {"FA40", "FA41"})});
  const std::string installed = "/usr/share/fonts/eudc-suite/office-set/default.tte";
  // U+E000 is FA40, U+E001 FA41.
  const auto before = Draw("\xEE\x80\x80");
  ASSERT_EQ(before.size(), 1u);
  // fc-match answers for an unknown family and for kFace, which must not change once the set is
  // installed.
  const std::string otherFamily = Match("No Such Family");
  const std::string face = Match(kFace);

  ASSERT_EQ(root_->Dpkg({"--install", one}).exitCode, 0);
  // Reruns postinst as the machine would, so its cache work lands in the bind-mounted cache
  // folder.
  RunScript("postinst", "configure");
  const std::string setOne = Sha256(root_->File(installed));
  // "A" comes from the Ming face and U+E000 from the set's file.
  EXPECT_EQ(Draw("A\xEE\x80\x80"), (std::vector<std::string>{ming_, setOne}));
  // Version 1.0 lacks FA41, so U+E001 must not be drawn by the set's file.
  EXPECT_NE(Draw("\xEE\x80\x81"), std::vector<std::string>{setOne});
  // Only the drawn codes changed: asking for a family gives what it gave.
  EXPECT_EQ(Match("No Such Family"), otherFamily);
  EXPECT_EQ(Match(kFace), face);

  ASSERT_EQ(root_->Dpkg({"--install", two}).exitCode, 0);
  RunScript("postinst", "configure");
  const std::string setTwo = Sha256(root_->File(installed));
  // After the upgrade the new file draws both codes.
  EXPECT_EQ(Draw("\xEE\x80\x80\xEE\x80\x81"), (std::vector<std::string>{setTwo, setTwo}));

  ASSERT_EQ(root_->Dpkg({"--remove", "office-set"}).exitCode, 0);
  // After removal, drawing must return exactly to the baseline.
  RunScript("postrm", "remove");
  EXPECT_EQ(Draw("\xEE\x80\x80"), before);
}

TEST_F(InstalledSetDrawingTest, AUsersOwnLinkOfTheFaceComesBeforeTheSet) {
  // The set links only kFace, with no default file.
  const std::string set =
      Package("1.0", {"--face", std::string(kFace) + "=" + EudcFile("set.tte", {"FA40", "FA41"})});
  ASSERT_EQ(root_->Dpkg({"--install", set}).exitCode, 0);
  RunScript("postinst", "configure");
  // A set with a face and no default must install exactly one font file.
  const std::vector<std::string> files = FilesUnder(root_->File("usr/share/fonts/eudc-suite/office-set"));
  ASSERT_EQ(files.size(), 1u);
  const std::string setFile = Sha256(files.front());
  EXPECT_EQ(Draw("\xEE\x80\x80"), std::vector<std::string>{setFile});

  // The user's own file draws FA40 only, as a triangle.
  const std::string mine = EudcFile("mine.tte", {"FA40"}, "triangle.json");
  // The user links their own file to the face inside the namespace, so the link lands in the
  // test's home.
  const RunResult linked = InMachine({EUDCTOOL_PATH, "link", kFace, mine});
  ASSERT_EQ(linked.exitCode, 0) << linked.output;
  // FA40 comes from the user's triangle file. FA41, missing from that file, still falls through to
  // the set's file.
  EXPECT_EQ(Draw("\xEE\x80\x80\xEE\x80\x81"), (std::vector<std::string>{Sha256(mine), setFile}));
}

}  // namespace
