// The program's start on desktops unlike ours, each in a process of its own,
// since fonts load once per process: the Chinese faces a machine has (fontconfig
// told to keep only some of them) and a dark desktop palette; headless, and
// on a real X server where one is at hand.

#include "chinese_font_notice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Which faces with Chinese characters the machine keeps: those of the given
// families; every other face that has 中 is left out.
struct FontSetup {
    const char* label;
    std::vector<const char*> keptFamilies;
};

const FontSetup kUmingOnly{"UMing", {"AR PL UMing CN", "AR PL UMing TW", "AR PL UMing HK"}};
const FontSetup kNotoOnly{"Noto", {"Noto Sans CJK SC", "Noto Serif CJK SC"}};
const FontSetup kNoChineseFace{"none", {}};

// Builds a fontconfig file that first includes the system's fonts.conf (failing if it is missing)
// and then drops every face whose charset holds the one character named in rejectfont, except
// faces matched by acceptfont, which fontconfig keeps over rejectfont.
QString FontConfig(const FontSetup& setup)
{
    QString accepted;
    // Each kept family becomes one pattern inside acceptfont; with no families the acceptfont is
    // empty, so every face with that character is rejected.
    for (const char* family : setup.keptFamilies)
        accepted += QString("<pattern><patelt name=\"family\"><string>%1</string></patelt></pattern>").arg(family);
    return QString(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">fonts.conf</include>
  <selectfont>
    <acceptfont>%1</acceptfont>
    <rejectfont><pattern><patelt name="charset"><charset><int>0x4e2d</int></charset></patelt></pattern></rejectfont>
  </selectfont>
</fontconfig>
)")
        .arg(accepted);
}

// What the look probe reports, in order: key and text.
using Report = std::vector<std::pair<std::string, std::string>>;

enum class Platform { Headless, XServer };

// Runs the probe in its own process with FONTCONFIG_FILE pointing at the written config, and
// returns its output as key and text pairs in the order printed.
Report Probe(const FontSetup& fonts, Platform platform, const QStringList& options = {})
{
    Report report;
    QTemporaryDir dir;
    QFile config(dir.filePath("fonts-for-test.conf"));
    // A temporary folder or config file that cannot be made gives an empty report with no failure
    // of its own; the callers' size checks then fail.
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly)) return report;
    config.write(FontConfig(fonts).toUtf8());
    config.close();
    // Starts from the test's whole environment so the probe keeps its paths and only the font
    // config and platform change.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FONTCONFIG_FILE", config.fileName());
    QProcess probe;
    if (platform == Platform::Headless) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        probe.setProcessEnvironment(env);
        probe.start(VELLUMO_LOOK_PROBE, options);
    } else {
        env.insert("QT_QPA_PLATFORM", "xcb");
        probe.setProcessEnvironment(env);
        // -a lets xvfb-run pick a free display, -s hands the server one 800 by 700 screen at depth
        // 24, and the probe with its options follows.
        probe.start("xvfb-run", QStringList{"-a", "-s", "-screen 0 800x700x24", VELLUMO_LOOK_PROBE} + options);
    }
    // A probe still running after 60 s and one ending with a non-zero code are both failures;
    // either way the report stays empty.
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
        ADD_FAILURE() << "the probe did not end well: " << probe.readAllStandardError().toStdString();
        return report;
    }
    // Each non-empty line is split at its first tab only, so the text may hold more tabs; a line
    // with no tab, or one starting with a tab, is dropped.
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0) report.emplace_back(line.left(tab).toStdString(), line.mid(tab + 1).toStdString());
    }
    return report;
}

// Texts of every entry with the given key, in report order; empty when the key never appears.
std::vector<std::string> All(const Report& report, const std::string& key)
{
    std::vector<std::string> texts;
    for (const auto& [k, text] : report)
        if (k == key) texts.push_back(text);
    return texts;
}

// Parses "a,b" into its two numbers, e.g. "3,17" gives {3, 17}; with no comma npos + 1 wraps to 0,
// so "5" gives {5, 5}, and a non-number makes stoi throw.
std::pair<int, int> Pair(const std::string& text)
{
    const auto comma = text.find(',');
    return {std::stoi(text.substr(0, comma)), std::stoi(text.substr(comma + 1))};
}

// Asks fc-list under the test's own font setup, not the restricted one, whether any face of the
// family exists, allowing 10 s.
bool HasFamily(const char* family)
{
    QProcess list;
    list.start("fc-list", QStringList{QString(":family=") + family, "family"});
    return list.waitForFinished(10000) && !list.readAllStandardOutput().trimmed().isEmpty();
}

// Only checks that xvfb-run is on the PATH; an X server is made by it per probe.
bool HasXServer() { return !QStandardPaths::findExecutable("xvfb-run").isEmpty(); }

// Both captions whole, level with their boxes; every certificate field on its
// blank's line, above the rule under it (drawn 15 rows below the field's top).
void ExpectCaptionsAndFieldsInPlace(const Report& report)
{
    const auto heights = All(report, "caption.height");
    const auto lines = All(report, "caption.line");
    ASSERT_EQ(heights.size(), 1u);
    ASSERT_EQ(lines.size(), 2u) << "照片： and 姓名：";
    // The first caption line is taken as 照片： and the second as 姓名：, in the order the probe printed
    // them.
    const int height = std::stoi(heights.front());
    const auto [photoTop, photoBottom] = Pair(lines[0]);
    const auto [nameTop, nameBottom] = Pair(lines[1]);
    // Photo caption's top at or below row 0 and name caption's bottom above the reported height:
    // both lie inside the area they are drawn in.
    EXPECT_GE(photoTop, 0);
    EXPECT_LT(nameBottom, height);
    EXPECT_NEAR(nameBottom - nameTop, photoBottom - photoTop, 1) << "姓名： shows as tall as 照片：, not cut";
    const auto level = All(report, "caption.level");
    ASSERT_EQ(level.size(), 1u);
    const auto [caption, box] = Pair(level.front());
    EXPECT_NEAR(caption, box, 1) << "姓名： stands level with the name box's text";

    const auto fields = All(report, "field");
    ASSERT_EQ(fields.size(), 3u) << "the two names and the sex of template 0.0";
    for (const std::string& field : fields) {
        SCOPED_TRACE(field);
        // A field's text is its name, a tab, then "top,bottom"; with the rule 15 rows down, a
        // bottom of at most 13 keeps row 14 clear, and top may reach one row above the blank.
        const auto [top, bottom] = Pair(field.substr(field.find('\t') + 1));
        EXPECT_GE(top, -1);
        EXPECT_LE(bottom, 13);
    }
}

TEST(DesktopFonts, WithAnyOneChineseFaceTheCaptionsAreWholeAndTheFieldsStayInTheirBlanks)
{
    // A missing family counts as a failure, not a skip, and the loop goes on to the next setup.
    for (const FontSetup* fonts : {&kUmingOnly, &kNotoOnly}) {
        SCOPED_TRACE(fonts->label);
        if (!HasFamily(fonts->keptFamilies.front())) {
            ADD_FAILURE() << fonts->keptFamilies.front() << " is not installed (tools/dev.sh installs it)";
            continue;
        }
        const Report report = Probe(*fonts, Platform::Headless);
        const auto families = All(report, "family");
        // The probe must name exactly one family, and it must be one the config kept.
        ASSERT_EQ(families.size(), 1u);
        EXPECT_NE(std::find(fonts->keptFamilies.begin(), fonts->keptFamilies.end(), families.front()),
                  fonts->keptFamilies.end())
            << families.front() << " draws the window's texts";
        EXPECT_TRUE(All(report, "notice").empty()) << "nothing to tell";
        ExpectCaptionsAndFieldsInPlace(report);
    }
}

TEST(DesktopFonts, WithNoChineseFaceTheUserIsToldOnceInPlainEnglishWhatToInstall)
{
    const Report report = Probe(kNoChineseFace, Platform::Headless);
    const auto notices = All(report, "notice");
    ASSERT_EQ(notices.size(), 1u);
    // Every byte below 0x80 means the notice is plain ASCII, so it shows without any Chinese face.
    for (const char c : notices.front())
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << "readable without Chinese glyphs";
    for (const char* package : {"fonts-arphic-uming", "fonts-noto-cjk"})
        EXPECT_NE(notices.front().find(package), std::string::npos) << package;
    EXPECT_NE(notices.front().find(kChineseFontNoticeTitle), std::string::npos);
}

// The notice lists the packages the README lists, and no other.
TEST(DesktopFonts, TheNoticeNamesTheReadmesFontPackages)
{
    QFile readme(QDir(VELLUMO_SOURCE_DIR).filePath("README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const std::string text = readme.readAll().toStdString();
    const std::string notice(kChineseFontNotice);
    std::vector<std::string> listed;
    // Each run of two spaces then "fonts-" starts a package name that ends at the next space or
    // newline, e.g. "  fonts-noto-cjk\n" gives "fonts-noto-cjk"; a name at the very end runs to
    // the end of the text.
    for (std::size_t at = notice.find("  fonts-"); at != std::string::npos; at = notice.find("  fonts-", at + 1))
        listed.push_back(notice.substr(at + 2, notice.find_first_of(" \n", at + 2) - at - 2));
    // At least two names, so a notice listing no packages cannot pass the README check with
    // nothing to check.
    ASSERT_GE(listed.size(), 2u);
    for (const std::string& package : listed) EXPECT_NE(text.find("`" + package + "`"), std::string::npos) << package;
}

// Each list's and box's text field, and the open list, under a dark desktop
// palette set before the window was made: dark text on a light field.
void ExpectDarkOnLight(const Report& report)
{
    // Every key starting with "look." carries "field,ink" brightness values; the field must be at
    // least 200 and the ink at most 60.
    int looked = 0;
    for (const auto& [key, text] : report) {
        if (!key.starts_with("look.")) continue;
        ++looked;
        const auto [field, ink] = Pair(text);
        EXPECT_GE(field, 200) << key;
        EXPECT_LE(ink, 60) << key;
    }
    EXPECT_EQ(looked, 7) << "three lists, three boxes, the open list";
}

TEST(DesktopPalette, ADarkPaletteLeavesTheListsAndBoxesDarkOnLight)
{
    // The "dark" option makes the probe set a dark palette before it makes the window.
    ExpectDarkOnLight(Probe(kUmingOnly, Platform::Headless, {"dark"}));
}

TEST(RealXServer, NotoOnlyAndADarkPaletteLookAsDesigned)
{
    // Unlike the headless font test, a missing xvfb-run or Noto face skips this test rather than
    // failing it.
    if (!HasXServer()) GTEST_SKIP() << "no xvfb-run";
    if (!HasFamily(kNotoOnly.keptFamilies.front())) GTEST_SKIP() << "Noto CJK is not installed";
    const Report report = Probe(kNotoOnly, Platform::XServer, {"dark"});
    EXPECT_TRUE(All(report, "notice").empty());
    ExpectCaptionsAndFieldsInPlace(report);
    ExpectDarkOnLight(report);
}

}  // namespace
