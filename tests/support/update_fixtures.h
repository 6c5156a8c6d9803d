#pragma once
// What the update tests share: the served build, the folders it lands in, and
// the update's globals put back after a test.

#include "byte_set.h"
#include "transfer.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <optional>
#include <string>

namespace testsupport {

inline constexpr const char* kDownloadPath = "/quorrin/Vellumo.exe";

std::string Bytes(const rt::ByteSet& bytes);
std::string ReadFile(const QString& path);
QStringList Sorted(QStringList names);
// The folder's entries, sorted.
QStringList FilesIn(const QString& folder);
// Bytes that differ from position to position: a body, but no program.
std::string PatternBytes(std::size_t size);
// The real new build that the tests serve: a program of this platform that
// notes each of its starts in the file "restarted" of its folder.
std::string NewBuild();
// The notes of the new build's starts: after the first one when a start is
// awaited (up to 10 s), and a moment for any other.
std::string RestartNotes(const QString& folder, bool awaitAStart = true);
// The script for the name, written out by hand.
std::string ScriptFor(const std::string& n);
std::string LoopbackNobodyListensOn();

// The update's globals as a test found them, put back afterwards.
class SavedGlobals {
public:
    SavedGlobals();
    ~SavedGlobals();

private:
    rt::TransferSettings* settings_;
    rt::FileTransfer* object_;
    double total_;
};

// Runs that end the process run in a child process that a death test starts
// anew. The parent makes the folder; the child finds it again in the
// environment.
class ChildFolder {
public:
    explicit ChildFolder(const char* variable);
    ~ChildFolder();
    QString path;

private:
    const char* variable_;
    std::optional<QTemporaryDir> own_;
};

}  // namespace testsupport
