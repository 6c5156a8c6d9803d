// What an attacker or bad luck does to an update. Each case is one whole
// update: the window opens, the download runs against a loopback server and
// the script, if any, runs in the real interpreter. Each ends with the
// program as it was, or replaced by the real build exactly once, and the user
// told why.

#include "maker_addresses.h"
#include "program.h"
#include "script.h"
#include "script_folder.h"
#include "service_doubles.h"
#include "support/loopback_h2_server.h"
#include "support/loopback_http_server.h"
#include "transfer.h"
#include "transfer_globals.h"
#include "unit_registry.h"
#include "update_fixtures.h"
#include "update_script.h"
#include "update_window.h"
#include "window_loading.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using namespace update_units;

constexpr const char* kCaseFolderVariable = "VELLUMO_TEST_UPDATE_CASE_FOLDER";
constexpr const char* kProgramName = "vellumo-app";

// The program as it was: a build that runs, like the new one, but reads apart.
std::string OldBuild() { return NewBuild() + "an older build"; }

// A shared library this process has loaded whose name begins so.
std::string LoadedLibrary(const char* prefix)
{
    struct Search {
        const char* prefix;
        std::string found;
    } search{prefix, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            const std::string path = info->dlpi_name;
            if (s.found.empty() && path.substr(path.rfind('/') + 1).starts_with(s.prefix)) s.found = path;
            return 0;
        },
        &search);
    return search.found;
}

// The build with the loader it names renamed to one that does not exist here.
std::string WithMissingLoader(std::string build)
{
    ElfW(Ehdr) h{};
    std::memcpy(&h, build.data(), sizeof h);
    for (unsigned i = 0; i < h.e_phnum; ++i) {
        ElfW(Phdr) p{};
        std::memcpy(&p, build.data() + h.e_phoff + i * sizeof p, sizeof p);
        if (p.p_type == PT_INTERP) build[build.rfind('/', p.p_offset + p.p_filesz) + 1] = 'X';
    }
    return build;
}

enum class Served {
    TheBuild,
    Empty,
    WebPage,
    APart,
    Trickle,
    Endless,
    HeaderOnly,
    HalfBuild,
    SharedLibrary,
    ExitsAtOnce,
    MissingLoader,
    ShortLength,
    TwoLengths,
    H2ResetHalfway,
};
enum class Planted {
    Nothing,
    ForeignScript,
    ScriptLink,
    SharedFolder,
    LeftoverPartial,
    AclWritableFolder,
    WritableFolderAbove,
    NoInterpreter,
    InterpreterGoneBeforeTheScript,
};
// What the program's path holds afterwards: the old program, the new one, or
// the old one put back by the script and started again, told.
enum class Outcome { Kept, Replaced, PutBack };

struct UpdateCase {
    const char* label;
    Served served;
    Planted planted;
    const char* programName;
    bool secondInstance;  // another run of the program confirms at the same moment
    Outcome outcome;
    const char* told;  // what the messages say, as a regular expression
    QStringList left;  // the folder's entries afterwards, besides the program
};

using enum Outcome;
// clang-format off
const UpdateCase kUpdateCases[] = {
    {"EmptyAnswer", Served::Empty, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"WebPage", Served::WebPage, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"PartOfTheFile", Served::APart, Planted::Nothing, kProgramName, false, Kept, "HTTP 206", {}},
    {"TricklingServer", Served::Trickle, Planted::Nothing, kProgramName, false, Kept, "慢得无法完成", {}},
    {"EndlessBody", Served::Endless, Planted::Nothing, kProgramName, false, Kept, "大得不像新版本", {}},
    {"PlantedScript", Served::TheBuild, Planted::ForeignScript, kProgramName, false, Kept,
     "下载完成.*无法写入新的更新脚本", {"5update.bat", "RIVIDI5.exe.tmp"}},
    {"ScriptPathIsALink", Served::TheBuild, Planted::ScriptLink, kProgramName, false, Kept,
     "下载完成.*无法写入新的更新脚本", {"5update.bat", "RIVIDI5.exe.tmp"}},
    {"FolderWritableByOthers", Served::TheBuild, Planted::SharedFolder, kProgramName, false, Kept,
     "其他用户也能写入", {}},
    {"NameNotInGbk", Served::TheBuild, Planted::Nothing, "Vellumo\xF0\x9F\x98\x80.exe", false, Kept,
     "文件名里有更新脚本无法照原样写下的字符", {}},
    {"LeftoverPartialFile", Served::TheBuild, Planted::LeftoverPartial, kProgramName, false, Replaced, "下载完成",
     {"restarted"}},
    {"TwoScriptsAtOnce", Served::TheBuild, Planted::Nothing, kProgramName, true, Replaced, "下载完成.*无法更新",
     {"restarted"}},
    // Files that begin like a program but are none, or none that runs here.
    {"HeaderOnly", Served::HeaderOnly, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"HalfABuild", Served::HalfBuild, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"SharedLibrary", Served::SharedLibrary, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"MissingLoader", Served::MissingLoader, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    // A real program that ends at once: put back by the script, and told.
    {"ExitsAtOnce", Served::ExitsAtOnce, Planted::Nothing, kProgramName, false, PutBack,
     "下载完成.*更新脚本没有完成", {"restarted"}},
    // Bodies whose length says less than the build, or twice.
    {"ShortLength", Served::ShortLength, Planted::Nothing, kProgramName, false, Kept, "不是本程序的新版本", {}},
    {"TwoLengths", Served::TwoLengths, Planted::Nothing, kProgramName, false, Kept, "没有完整下载", {}},
    {"Http2ResetHalfway", Served::H2ResetHalfway, Planted::Nothing, kProgramName, false, Kept, "没有完整下载", {}},
    // Folders another user can change.
    {"AclWritableFolder", Served::TheBuild, Planted::AclWritableFolder, kProgramName, false, Kept,
     "其他用户也能写入", {}},
    {"WritableFolderAbove", Served::TheBuild, Planted::WritableFolderAbove, kProgramName, false, Kept,
     "其他用户也能写入", {}},
    // Names the update's own files take.
    {"NamedLikeTheScript", Served::TheBuild, Planted::Nothing, "5update.bat", false, Kept, "更新会把程序自己删掉", {}},
    {"NamedLikeTheDownload", Served::TheBuild, Planted::Nothing, "RIVIDI5.exe.tmp", false, Kept,
     "更新会把程序自己删掉", {}},
    {"NamedLikeAPartialFile", Served::TheBuild, Planted::Nothing, "RIVIDI5.exe.tmp.part-0badf00d", false, Kept,
     "更新会把程序自己删掉", {}},
    {"NoInterpreter", Served::TheBuild, Planted::NoInterpreter, kProgramName, false, Kept, "vellumo-cmd", {}},
    // The script is written but cannot be started: removed, with the download.
    {"InterpreterGoneBeforeTheScript", Served::TheBuild, Planted::InterpreterGoneBeforeTheScript, kProgramName, false,
     Kept, "下载完成.*更新脚本 5update.bat 无法运行", {}},
};
// clang-format on

LoopbackHttpServer::Route RouteFor(Served served)
{
    using Reply = LoopbackHttpServer::Reply;
    const std::string build = NewBuild();
    switch (served) {
    case Served::TheBuild:
        return {.body = build};
    case Served::Empty:
        return {.body = ""};
    case Served::WebPage:
        return {.body = "<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>"};
    case Served::APart:
        return {.status = 206,
                .body = build.substr(0, build.size() / 2),
                .headers = {{"Content-Range",
                             "bytes 0-" + std::to_string(build.size() / 2 - 1) + "/" + std::to_string(build.size())}}};
    case Served::Trickle:
        return {.body = build, .chunkSize = 1, .chunkPause = 200ms};
    case Served::Endless:
        return {.body = build, .reply = Reply::Endless};
    case Served::HeaderOnly:
        return {.body = build.substr(0, 64)};
    case Served::HalfBuild:
        return {.body = build.substr(0, build.size() / 2)};
    case Served::SharedLibrary:
        return {.body = ReadFile(QString::fromStdString(LoadedLibrary("libz.so")))};
    case Served::ExitsAtOnce:
        return {.body = ReadFile("/bin/true")};
    case Served::MissingLoader:
        return {.body = WithMissingLoader(build)};
    case Served::ShortLength:
        return {
            .body = build, .headers = {{"Content-Length", std::to_string(build.size() / 2)}}, .announceLength = false};
    case Served::H2ResetHalfway:
        return {};  // served by the HTTP/2 server
    case Served::TwoLengths:
        return {.body = build,
                .headers = {{"Content-Length", std::to_string(build.size())},
                            {"Content-Length", std::to_string(build.size() / 2)}},
                .announceLength = false};
    }
    return {};
}

// Writes a file for the child; a child that cannot ends at once.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::_Exit(5);
}

// What another user, an earlier run or an unlucky moment left in the folder.
void Plant(Planted planted, const QString& root, const QString& folder)
{
    const QDir dir(folder);
    switch (planted) {
    case Planted::Nothing:
        break;
    case Planted::ForeignScript: {
        const QString script = dir.filePath("5update.bat");
        Put(script, "@echo off\r\nDel " + QByteArray(kProgramName) + "\r\nExit");
        if (::geteuid() == 0 && ::chown(QFile::encodeName(script).constData(), 4242, 4242) != 0) std::_Exit(5);
        break;
    }
    case Planted::ScriptLink:
        if (!QFile::link(QDir(root).filePath("outside.txt"), dir.filePath("5update.bat"))) std::_Exit(5);
        break;
    case Planted::SharedFolder:
        if (::chmod(QFile::encodeName(folder).constData(), 01777) != 0) std::_Exit(5);
        break;
    case Planted::LeftoverPartial:
        Put(dir.filePath("RIVIDI5.exe.tmp.part-0badf00d"), "a run ended here");
        break;
    case Planted::AclWritableFolder: {
        // As "setfacl -m u:4242:rwx": owner, the other user, group, mask, others.
        const std::uint32_t none = 0xffffffff;
        const std::uint32_t acl[] = {2,    0x00070001, none, 0x00070002, 4242, 0x00050004,
                                     none, 0x00070010, none, 0x00050020, none};
        if (::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
            std::_Exit(5);
        break;
    }
    case Planted::WritableFolderAbove:
        if (::chmod(QFile::encodeName(root).constData(), 0777) != 0) std::_Exit(5);
        break;
    case Planted::NoInterpreter:
        testsupport::UseScriptInterpreter(QDir(folder).filePath("vellumo-cmd").toStdString());
        break;
    case Planted::InterpreterGoneBeforeTheScript:
        break;  // at the message "下载完成"
    }
}

std::string caseReport;
std::thread secondInstance;

[[noreturn]] void RunUpdateCase(const UpdateCase& c, const QString& root)
{
    QTimer::singleShot(25000, [] {
        std::fprintf(stderr, "CASE timed out: %s\n", caseReport.c_str());
        std::_Exit(3);
    });
    const QString folder = QDir(root).filePath("app");
    QDir(root).mkdir("app");
    Put(QDir(root).filePath("outside.txt"), "outside");
    const QString program = QDir(folder).filePath(QString::fromUtf8(c.programName));
    Put(program, QByteArray::fromStdString(OldBuild()));
    if (::chmod(QFile::encodeName(program).constData(), 0755) != 0) std::_Exit(5);
    Plant(c.planted, root, folder);

    LoopbackHttpServer server(30s, 8);
    server.SetRoute(kDownloadPath, RouteFor(c.served));
    std::optional<testsupport::LoopbackH2Server> h2;
    if (c.served == Served::H2ResetHalfway) {
        h2.emplace(NewBuild(), testsupport::LoopbackH2Server::Ending::ResetHalfway, false);
        if (!h2->Running()) std::_Exit(5);
    }
    testsupport::UseServers(
        maker::Servers{LoopbackNobodyListensOn(), h2 ? h2->Url("") : server.Url(""), "https://vellumo.test"});
    testsupport::UseUpdateFolder(folder.toStdString());
    testsupport::UseProgramName(c.programName);
    testsupport::UseTransferLimits(
        rt::TransferLimits{.speedFloorBytesPerSecond = 1000, .slowWindow = 1s, .deadline = 10s, .maxBytes = 4 << 20});

    rt::RegisterFinaliser(nullptr);
    InitGlobals();
    rt::RegisterFinaliser(&FreeGlobals);
    RegisterUpdateWindow();
    const bool second = c.secondInstance;
    const bool interpreterGoes = c.planted == Planted::InterpreterGoneBeforeTheScript;
    testsupport::AnswerMessageBoxes([second, interpreterGoes, folder](const rt::MessageBoxRequest& m) {
        caseReport += m.message + "|";
        if (interpreterGoes && m.message == "下载完成")
            testsupport::UseScriptInterpreter(QDir(folder).filePath("vellumo-cmd").toStdString());
        if (second && m.message == "下载完成")
            secondInstance = std::thread([] {
                const std::string told = RefusalMessage(WriteAndRunUpdateScript(&ProgramName));
                caseReport += "second:" + (told.empty() ? std::string("replaced") : told) + "|";
            });
        rt::CloseWindow(rt::FindWindow(kWindow));
        return 1;
    });
    testsupport::EndProcessWith([](int) {
        if (secondInstance.joinable()) secondInstance.join();
        std::fprintf(stderr, "TOLD[%s]\n", caseReport.c_str());
    });
    rt::LoadWindow(kWindow, {}, true);
    rt::ExitProgram(0);  // where a failed or refused update comes back
}

void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.label; }

class UpdateCaseTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateCaseTest, EndsWithTheProgramAsItWasOrReplacedOnceAndTheUserTold)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const UpdateCase& c = GetParam();
    ChildFolder root(kCaseFolderVariable);
    EXPECT_EXIT(RunUpdateCase(c, root.path), ::testing::ExitedWithCode(0), std::string("TOLD\\[.*") + c.told + ".*\\]");

    const QString folder = QDir(root.path).filePath("app");
    const QString program = QString::fromUtf8(c.programName);
    const char* notes = c.outcome == Replaced ? "started\n" : c.outcome == PutBack ? "told: update failed\n" : "";
    EXPECT_EQ(RestartNotes(folder, c.outcome != Kept), notes);
    EXPECT_EQ(ReadFile(QDir(folder).filePath(program)), c.outcome == Replaced ? NewBuild() : OldBuild());
    EXPECT_EQ(FilesIn(folder), Sorted(QStringList(c.left) << program));
    EXPECT_EQ(ReadFile(QDir(root.path).filePath("outside.txt")), "outside");
}

INSTANTIATE_TEST_SUITE_P(Update, UpdateCaseTest, ::testing::ValuesIn(kUpdateCases),
                         [](const ::testing::TestParamInfo<UpdateCase>& param) { return param.param.label; });

}  // namespace
