// The start as the toolkit sees it, each in a process of its own: the
// toolkit's dialogs speak the system's language, and none of the toolkit's
// command-line options applies (the program takes no command line).

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// What the start-up probe reports: key -> text. Its save dialog is confirmed
// on a file a.bmp that exists.
std::map<std::string, std::string> Probe(const QString& language, const QStringList& toolkitOptions = {})
{
    std::map<std::string, std::string> report;
    QTemporaryDir dir;
    QFile existing(dir.filePath("a.bmp"));
    // An empty report stands for any failure to set up, start or finish the probe; the tests then
    // fail on a missing key rather than on a crash.
    if (!dir.isValid() || !existing.open(QIODevice::WriteOnly)) return report;
    existing.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // These variables take precedence over LANG when the locale is chosen, so they are removed and
    // LANG alone decides the language.
    for (const char* overriding : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(overriding);
    env.insert("LANG", language);
    QProcess probe;
    probe.setProcessEnvironment(env);
    // The probe's path is a macro fixed at compile time; the existing file is always the first
    // argument, and the toolkit options follow it.
    probe.start(VELLUMO_STARTUP_PROBE, QStringList{existing.fileName()} + toolkitOptions);
    // A probe that hangs gets 30 s; a timeout or a nonzero exit leaves the report empty.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) return report;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf('\t');
        // Each line is a key, a tab and a text; a line without a tab, or with an empty key, is
        // dropped, and a later line with the same key wins. For example, "open.title\tOpen" maps
        // open.title to Open.
        if (tab > 0) report[line.left(tab).toStdString()] = line.mid(tab + 1).toStdString();
    }
    return report;
}

TEST(ToolkitStart, DialogsAndMessageBoxesSpeakTheSystemsLanguage)
{
    const auto english = Probe("C");
    const auto chinese = Probe("zh_CN.UTF-8");
    // Line breaks in a reported text arrive escaped as a backslash and n, because the report is
    // split at real newlines.
    const struct {
        const char* key;
        const char* english;
        const char* chinese;
    } texts[] = {
        {"open.title", "Open", "打开"},
        {"open.accept", "&Open", "打开(&O)"},
        {"open.cancel", "Cancel", "取消"},
        {"save.title", "Save As", "另存为"},
        {"save.accept", "&Save", "保存(&S)"},
        {"save.cancel", "Cancel", "取消"},
        {"save.fileNameLabel", "File &name:", "文件名称(&N)："},
        {"save.fileTypeLabel", "Files of type:", "文件类型："},
        {"replace.question", "a.bmp already exists.\\nDo you want to replace it?", "a.bmp 已存在。\\n您想要替换它吗？"},
        {"replace.yes", "&Yes", "是(&Y)"},
        {"replace.no", "&No", "否(&N)"},
        {"message.ok", "OK", "确定"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.key);
        // This stops at the first key missing from either report, before at() could throw.
        ASSERT_TRUE(english.count(t.key) && chinese.count(t.key)) << "the probe did not report it";
        EXPECT_EQ(english.at(t.key), t.english);
        EXPECT_EQ(chinese.at(t.key), t.chinese);
    }
}

TEST(ToolkitStart, TheToolkitsCommandLineOptionsChangeNothing)
{
    const auto plain = Probe("C");
    ASSERT_TRUE(plain.count("direction") && plain.count("style"));
    EXPECT_EQ(plain.at("direction"), "left-to-right");
    // Both spellings of the style option and the reverse option are tried, alone and together;
    // each run must report the same direction and style as the plain start.
    const QStringList options[] = {{"-reverse"}, {"-style", "windows"}, {"-style=windows", "-reverse"}};
    for (const QStringList& o : options) {
        SCOPED_TRACE(o.join(' ').toStdString());
        const auto started = Probe("C", o);
        ASSERT_TRUE(started.count("direction") && started.count("style"));
        EXPECT_EQ(started.at("direction"), plain.at("direction"));
        EXPECT_EQ(started.at("style"), plain.at("style"));
    }
}

}  // namespace
