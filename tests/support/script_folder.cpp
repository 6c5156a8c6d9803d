/*
 * Fixture for update-script tests that gives each test a fresh temporary root with an empty app
 * folder inside it. Static helpers make unique names, write and read files, and wait for a file to
 * appear.
 */
#include "script_folder.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace testsupport {

using namespace std::chrono_literals;

void ScriptFolderTest::SetUp()
{
    // A fatal failure here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir("app"));
    folder = QDir(root.filePath("app"));
}

std::string ScriptFolderTest::UniqueName(const std::string& stem)
{
    // The counter is shared by every test in the process and never resets; stem run in process
    // 4242 gives run-4242-1, then run-4242-2.
    static int counter = 0;
    return stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

void ScriptFolderTest::Write(const QString& path, const QByteArray& bytes, bool executable)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    // The owner execute bit is added after closing, on top of the file's existing permissions.
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray ScriptFolderTest::Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ScriptFolderTest::WaitForFile(const QString& path)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!QFileInfo::exists(path) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    return QFileInfo::exists(path);
}

}  // namespace testsupport
