/*
 * Helpers for the update tests: byte and file readers, a sorted folder listing, a deterministic
 * body that is no program, the served new build read from a path fixed at compile time, a poll for
 * the build's restart notes, and a handwritten copy of the update script. SavedGlobals takes the
 * update's transfer globals at construction and nulls both pointers, so the test starts from none.
 * At destruction it frees whatever the test made and then restores what it found. ChildFolder
 * shares one temporary folder between a death test's parent and its re-run child through an
 * environment variable.
 */
#include "update_fixtures.h"

#include "loopback_http_server.h"
#include "transfer_globals.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

namespace testsupport {

using namespace std::chrono_literals;

std::string Bytes(const rt::ByteSet& bytes) { return {bytes.begin(), bytes.end()}; }

std::string ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

QStringList FilesIn(const QString& folder)
{
    return Sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

std::string PatternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // Worked values: byte 1 is 131, and byte 256 is (33536 + 1) & 0xff = 1.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xff);
    return bytes;
}

std::string NewBuild() { return ReadFile(VELLUMO_NEW_BUILD); }

std::string RestartNotes(const QString& folder, bool awaitAStart)
{
    const QString notes = QDir(folder).filePath("restarted");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The loop polls every 20 ms, and only while notes are awaited and still empty, for up to 10
    // s; the fixed 300 ms after it gives any further start time to be written.
    while (awaitAStart && ReadFile(notes).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(300ms);
    return ReadFile(notes);
}

std::string ScriptFor(const std::string& n)
{
    return "@echo off\r\nTaskkill /f /im " + n + "\r\nDel " + n + "\r\nren RIVIDI5.exe.tmp " + n + "\r\nstart " + n +
           "\r\nDel %0\r\nExit";
}

std::string LoopbackNobodyListensOn() { return "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()); }

SavedGlobals::SavedGlobals() : settings_(transferSettings), object_(transferObject), total_(downloadTotal)
{
    transferSettings = nullptr;
    transferObject = nullptr;
}

SavedGlobals::~SavedGlobals()
{
    FreeGlobals();
    transferSettings = settings_;
    transferObject = object_;
    downloadTotal = total_;
}

ChildFolder::ChildFolder(const char* variable) : variable_(variable)
{
    if (qEnvironmentVariableIsSet(variable_)) {
        path = qEnvironmentVariable(variable_);
        return;
    }
    own_.emplace();
    path = own_->path();
    qputenv(variable_, QFile::encodeName(path));
}

ChildFolder::~ChildFolder()
{
    // Only the process that made the folder unsets the variable; a child that found it leaves it
    // alone.
    if (own_) qunsetenv(variable_);
}

}  // namespace testsupport
