// The interpreter beside the program is taken from the program's open folder,
// for the readiness probe and for the script alike, whatever the folder's
// path leads to by then.

#include "command_line.h"
#include "folder_handle.h"
#include "service_doubles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

QString RealInterpreter() { return QDir(QCoreApplication::applicationDirPath()).filePath("vellumo-cmd"); }

bool Put(const QString& path, const QByteArray& bytes, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Each case lays out "app" with what sits there under the interpreter's name,
// opens it, then moves it aside and puts a folder with a program that notes
// its runs (and a script of its own) in its place.
TEST(InterpreterByFolderTest, TheProbeAndTheScriptUseTheInterpreterOfTheOpenFolder)
{
    enum class Beside { Interpreter, Nothing, PlainFile, LinkToIt };
    const struct {
        const char* label;
        Beside beside;
        bool ready;
    } cases[] = {
        {"the interpreter", Beside::Interpreter, true},
        {"nothing", Beside::Nothing, false},
        {"a file that may not run", Beside::PlainFile, false},
        {"a link to the interpreter", Beside::LinkToIt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QDir top(root.path());
        ASSERT_TRUE(top.mkdir("app"));
        const QString app = top.filePath("app"), interpreter = QDir(app).filePath("vellumo-cmd");
        switch (c.beside) {
        case Beside::Interpreter:
            ASSERT_TRUE(QFile::copy(RealInterpreter(), interpreter));
            break;
        case Beside::Nothing:
            break;
        case Beside::PlainFile:
            ASSERT_TRUE(Put(interpreter, "not a program", false));
            break;
        case Beside::LinkToIt:
            ASSERT_TRUE(QFile::link(RealInterpreter(), interpreter));
            break;
        }
        ASSERT_TRUE(Put(QDir(app).filePath("run.bat"), "@echo off\r\nDel gone.txt\r\nExit", false));
        ASSERT_TRUE(Put(QDir(app).filePath("gone.txt"), "", false));
        const rt::FolderHandle folder(app.toStdString());
        ASSERT_TRUE(folder);

        ASSERT_TRUE(top.rename("app", "app.opened"));
        ASSERT_TRUE(top.mkdir("app"));
        const QDir planted(app);
        ASSERT_TRUE(QFile::copy(VELLUMO_NEW_BUILD, planted.filePath("vellumo-cmd")));
        ASSERT_TRUE(Put(planted.filePath("run.bat"), "@echo off\r\nDel gone.txt\r\nExit", false));
        ASSERT_TRUE(Put(planted.filePath("gone.txt"), "", false));

        testsupport::UseScriptInterpreter(interpreter.toStdString());
        EXPECT_EQ(rt::ScriptInterpreterReady(folder), c.ready);
        const int status = rt::RunCommandLine("\"" + planted.filePath("run.bat").toStdString() + "\"", true, 1,
                                              &folder);
        testsupport::UseScriptInterpreter(std::nullopt);

        EXPECT_EQ(status, c.ready ? 0 : -1);
        EXPECT_EQ(QFile::exists(top.filePath("app.opened/gone.txt")), !c.ready);
        // The planted folder: nothing ran there, nothing was removed.
        EXPECT_TRUE(QFile::exists(planted.filePath("gone.txt")));
        EXPECT_FALSE(QFile::exists(planted.filePath("restarted")));
        EXPECT_FALSE(QFile::exists(top.filePath("app.opened/restarted")));
    }
}

}  // namespace
