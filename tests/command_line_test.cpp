/*
 * Tests how rt::RunCommandLine handles the lines it is given. A "cmd /c start" line with a web
 * address reaches the xdg-open found on PATH as exactly one argument. Other command lines are
 * refused with -1. Batch scripts run in their own folder and are waited for.
 * testsupport::RunCommandsWith takes over every later call. FakeBrowserTest puts a temporary
 * folder holding a fake xdg-open script first on PATH in SetUp and restores PATH in TearDown. Each
 * case calls RunCommandLine and then TakeArguments, which waits for the file the script writes.
 */
#include "command_line.h"
#include "service_doubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Puts a stand-in xdg-open first on PATH that writes its arguments, one per
// line after their count, into a file.
class FakeBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, every path below would be wrong, so the test
        // stops here.
        ASSERT_TRUE(dir.isValid());
        QFile fake(dir.filePath("xdg-open"));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        const QByteArray record = QFile::encodeName(dir.filePath("args"));
        // The script writes the argument count, then each argument on its own line, into
        // args.part. It then renames that file to args, so TakeArguments never reads a
        // half-written file.
        fake.write("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + record +
                   ".part'\nmv '" + record + ".part' '" + record + "'\n");
        fake.close();
        // Adds owner execute permission, so that a PATH lookup can run the script.
        fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
        // The old PATH is kept for TearDown. The temporary folder goes first, so its xdg-open is
        // found before any other.
        oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // The lines the stand-in wrote, once it has run.
    QStringList TakeArguments()
    {
        // With wait set to false, RunCommandLine can return before the script has run. The loop
        // therefore polls every 20 ms for up to 10 s and returns an empty list if args never
        // appears.
        const QString path = dir.filePath("args");
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!QFileInfo::exists(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        auto lines = QString::fromUtf8(file.readAll()).split('\n');
        // Removes the file, so the next case waits for a fresh one.
        file.remove();
        // split leaves an empty last element after the final newline. For a single argument x, the
        // file "1\nx\n" becomes {"1", "x"}.
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
    QByteArray oldPath;
};

TEST_F(FakeBrowserTest, StartHandsTheAddressOverAsOneArgumentWithoutAShell)
{
    const QString marker = dir.filePath("shell-ran");
    // Each case after the first embeds a ;, a $() or backticks that would create the marker file
    // if a shell parsed the address. The last case holds blanks, quotes, &, |, > and Chinese
    // characters, which must all arrive unchanged in one argument.
    const std::string cases[] = {
        "https://forum.example.com/tc3.htm",
        "http://forum.example.com/a;touch " + marker.toStdString(),
        "https://forum.example.com/$(touch " + marker.toStdString() + ")",
        "https://forum.example.com/`touch " + marker.toStdString() + "`",
        "https://forum.example.com/a b&c|d>e 'f\" 证件",
    };
    for (const auto& address : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(rt::RunCommandLine("cmd /c start " + address, false, 1), 0);
        // The leading "1" is the argument count the script recorded.
        EXPECT_EQ(TakeArguments(), (QStringList{"1", QString::fromStdString(address)}));
        EXPECT_FALSE(QFileInfo::exists(marker));
    }
}

TEST_F(FakeBrowserTest, RefusesWhatIsNoWebAddress)
{
    // Refused lines: an empty address, an option, a file scheme, a bare path, an address split by
    // a newline, another cmd verb and a plain program.
    const char* cases[] = {
        "cmd /c start ",
        "cmd /c start --help",
        "cmd /c start file:///etc/passwd",
        "cmd /c start /usr/bin/xterm",
        "cmd /c start https://example.com/a\nb",
        "cmd /c format c:",
        "notepad.exe",
    };
    for (const char* line : cases) EXPECT_EQ(rt::RunCommandLine(line, false, 1), -1) << line;
    // Gives a script that was wrongly launched time to write args before the test checks that the
    // file is absent.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("args")));
}

TEST(CommandLineTest, ScriptsRunInTheInterpreterAndTheSeamReplacesEverything)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath("exit.bat"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script deletes gone.txt by a relative name. The file is gone only if the script ran in
    // its own folder, and checking right after the call shows the call waited for it.
    script.write("@echo off\r\nDel gone.txt\r\nExit");
    script.close();
    QFile gone(dir.filePath("gone.txt"));
    ASSERT_TRUE(gone.open(QIODevice::WriteOnly));
    gone.close();

    // A script in another folder runs there, and is waited for.
    EXPECT_EQ(rt::RunCommandLine(QDir::toNativeSeparators(script.fileName()).toStdString(), true, 1), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone.txt")));
    EXPECT_EQ(rt::RunCommandLine(dir.filePath("missing.bat").toStdString(), true, 1), -1);

    std::vector<std::pair<std::string, bool>> seen;
    // From here on, the lambda receives each line and wait flag unchanged, and its 7 becomes
    // RunCommandLine's result. This also holds for the start line, which would otherwise reach
    // xdg-open.
    testsupport::RunCommandsWith([&](std::string_view line, bool wait) {
        seen.emplace_back(std::string(line), wait);
        return 7;
    });
    EXPECT_EQ(rt::RunCommandLine("5update.bat", true, 1), 7);
    EXPECT_EQ(rt::RunCommandLine("cmd /c start https://forum.example.com/tc3.htm", false, 1), 7);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"5update.bat", true}, {"cmd /c start https://forum.example.com/tc3.htm", false}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
