// The update against a swap of the program's folder after it was checked:
// another folder, laid out the same with another user's programs in it, put
// where the program's folder (or a folder above it) was. Every step after the
// check goes through the folder that was checked, so the update ends there
// and the other folder is neither run from nor written to.

#include "loopback_http_server.h"
#include "maker_addresses.h"
#include "program.h"
#include "service_doubles.h"
#include "transfer.h"
#include "transfer_globals.h"
#include "unit_properties.h"
#include "update_window.h"
#include "window_loading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackHttpServer;

constexpr const char* kRootVariable = "VELLUMO_TEST_FOLDER_SWAP_ROOT";
constexpr const char* kDownloadPath = "/quorrin/Vellumo.exe";
constexpr const char* kProgramName = "vellumo-app";

std::string ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

std::vector<std::string> FilesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    std::vector<std::string> out;
    for (const QString& n : names) out.push_back(n.toStdString());
    return out;
}

// The new build notes each start in the file "restarted" of its working folder.
std::string NewBuild() { return ReadFile(VELLUMO_NEW_BUILD); }
std::string OldBuild() { return NewBuild() + "an older build"; }
// Another user's programs: they run, and a run notes itself where it runs.
std::string Planted() { return NewBuild() + "planted"; }

// Which of the builds the file holds.
std::string BuildIn(const QString& path)
{
    const std::string bytes = ReadFile(path);
    if (bytes == NewBuild()) return "new build";
    if (bytes == OldBuild()) return "old build";
    if (bytes == Planted()) return "planted";
    return "something else (" + std::to_string(bytes.size()) + " bytes)";
}

// Where the swap is made, and when.
enum class Level { ProgramFolder, FolderAbove };
enum class Moment { HalfwayThroughTheDownload, AtTheDownloadMessage, JustBeforeTheInterpreterStarts };

struct SwapCase {
    const char* label;
    Level level;
    Moment moment;
};

const SwapCase kSwapCases[] = {
    {"ProgramFolderDuringTheDownload", Level::ProgramFolder, Moment::HalfwayThroughTheDownload},
    {"ProgramFolderAtTheDownloadMessage", Level::ProgramFolder, Moment::AtTheDownloadMessage},
    {"ProgramFolderBeforeTheInterpreter", Level::ProgramFolder, Moment::JustBeforeTheInterpreterStarts},
    {"FolderAboveDuringTheDownload", Level::FolderAbove, Moment::HalfwayThroughTheDownload},
    {"FolderAboveAtTheDownloadMessage", Level::FolderAbove, Moment::AtTheDownloadMessage},
    {"FolderAboveBeforeTheInterpreter", Level::FolderAbove, Moment::JustBeforeTheInterpreterStarts},
};

// root (writable by all and sticky, as /tmp) / above / app: the program's folder.
QString AboveIn(const QString& root) { return QDir(root).filePath("above"); }
QString AppIn(const QString& above) { return QDir(above).filePath("app"); }

// The folder that is swapped, by the path the program knows.
QString SwapPoint(const QString& root, Level level)
{
    return level == Level::ProgramFolder ? AppIn(AboveIn(root)) : AboveIn(root);
}

// The program's folder as it was checked, after the swap.
QString CheckedApp(const QString& root, Level level)
{
    const QString aside = SwapPoint(root, level) + ".checked";
    return level == Level::ProgramFolder ? aside : AppIn(aside);
}

// Writes a file for the child; a child that cannot ends at once.
void Put(const QString& path, const std::string& bytes, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        std::_Exit(5);
    file.close();
    if (executable && ::chmod(QFile::encodeName(path).constData(), 0755) != 0) std::_Exit(5);
}

// Moves the checked folder aside and puts in its place one with another
// user's program and interpreter under the names the update uses.
void Swap(const QString& root, Level level)
{
    const QString point = SwapPoint(root, level);
    if (!QDir().rename(point, point + ".checked") || !QDir().mkpath(AppIn(AboveIn(root)))) std::_Exit(6);
    const QDir planted(AppIn(AboveIn(root)));
    Put(planted.filePath(kProgramName), Planted(), true);
    Put(planted.filePath("vellumo-cmd"), Planted(), true);
}

std::string report;

[[noreturn]] void RunSwapCase(const SwapCase& c, const QString& root)
{
    QTimer::singleShot(25000, [] {
        std::fprintf(stderr, "CASE timed out: %s\n", report.c_str());
        std::_Exit(3);
    });
    const QString app = AppIn(AboveIn(root));
    if (!QDir().mkpath(app) || ::chmod(QFile::encodeName(root).constData(), 01777) != 0) std::_Exit(5);
    Put(QDir(app).filePath(kProgramName), OldBuild(), true);
    // The interpreter beside the program, as it is installed.
    const QString interpreter = QDir(app).filePath("vellumo-cmd");
    if (!QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath("vellumo-cmd"), interpreter)) std::_Exit(5);

    LoopbackHttpServer server(30s, 8);
    LoopbackHttpServer::Route route{.body = NewBuild()};
    if (c.moment == Moment::HalfwayThroughTheDownload) route.halfway = [root, c] { Swap(root, c.level); };
    server.SetRoute(kDownloadPath, route);
    testsupport::UseServers(maker::Servers{"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()),
                                           server.Url(""), "https://vellumo.test"});
    testsupport::UseUpdateFolder(app.toStdString());
    testsupport::UseProgramName(kProgramName);
    testsupport::UseScriptInterpreter(interpreter.toStdString());

    rt::RegisterFinaliser(nullptr);
    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);
    RegisterUpdateWindow();
    testsupport::AnswerMessageBoxes([root, c](const rt::MessageBoxRequest& m) {
        report += m.message + "|";
        if (c.moment == Moment::AtTheDownloadMessage && m.message == "下载完成") Swap(root, c.level);
        rt::CloseWindow(rt::FindWindow(update_units::kWindow));
        return 1;
    });
    testsupport::BeforeCommandsRun([root, c](std::string_view line) {
        if (c.moment == Moment::JustBeforeTheInterpreterStarts && line.find("5update.bat") != std::string_view::npos)
            Swap(root, c.level);
    });
    testsupport::EndProcessWith([](int) { std::fprintf(stderr, "TOLD[%s]\n", report.c_str()); });
    rt::LoadWindow(update_units::kWindow, {}, true);
    rt::ExitProgram(0);  // where a refused update comes back
}

// The notes of the new build's starts in the folder, once the first is there
// (up to 10 s), and a moment for any other.
std::string RestartNotes(const QString& folder)
{
    const QString notes = QDir(folder).filePath("restarted");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (ReadFile(notes).empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(300ms);
    return ReadFile(notes);
}

// The parent makes the root; the child finds it again in the environment.
class ChildRoot {
public:
    ChildRoot()
    {
        if (qEnvironmentVariableIsSet(kRootVariable)) {
            path = qEnvironmentVariable(kRootVariable);
            return;
        }
        own_.emplace();
        path = own_->path();
        qputenv(kRootVariable, QFile::encodeName(path));
    }
    ~ChildRoot()
    {
        if (own_) qunsetenv(kRootVariable);
    }
    QString path;

private:
    std::optional<QTemporaryDir> own_;
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.label; }

class FolderSwapTest : public ::testing::TestWithParam<SwapCase> {};

TEST_P(FolderSwapTest, TheUpdateEndsInTheCheckedFolderAndNeverRunsOrWritesTheSwappedIn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SwapCase& c = GetParam();
    ChildRoot root;
    EXPECT_EXIT(RunSwapCase(c, root.path), ::testing::ExitedWithCode(0), "TOLD\\[下载完成\\|\\]");

    // The checked folder: replaced there, and started there once.
    const QString checked = CheckedApp(root.path, c.level);
    EXPECT_EQ(RestartNotes(checked), "started\n");
    EXPECT_EQ(BuildIn(QDir(checked).filePath(kProgramName)), "new build");
    EXPECT_EQ(FilesIn(checked), (std::vector<std::string>{"restarted", kProgramName, "vellumo-cmd"}));

    // The swapped-in folder: as it was put there; its programs never ran.
    const QString swappedIn = AppIn(AboveIn(root.path));
    EXPECT_EQ(FilesIn(swappedIn), (std::vector<std::string>{kProgramName, "vellumo-cmd"}));
    EXPECT_EQ(BuildIn(QDir(swappedIn).filePath(kProgramName)), "planted");
    EXPECT_EQ(BuildIn(QDir(swappedIn).filePath("vellumo-cmd")), "planted");
    using Names = std::vector<std::string>;
    const bool programFolder = c.level == Level::ProgramFolder;
    EXPECT_EQ(FilesIn(AboveIn(root.path)), (programFolder ? Names{"app", "app.checked"} : Names{"app"}));
    EXPECT_EQ(FilesIn(root.path), (programFolder ? Names{"above"} : Names{"above", "above.checked"}));
}

INSTANTIATE_TEST_SUITE_P(Update, FolderSwapTest, ::testing::ValuesIn(kSwapCases),
                         [](const ::testing::TestParamInfo<SwapCase>& param) { return param.param.label; });

}  // namespace
