#pragma once
// A temporary folder "app" inside a root folder, in which update scripts run
// against stand-in programs; the root holds files that must stay untouched.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class ScriptFolderTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A name no other process of this machine runs: the stem, this process
    // and a counter.
    static std::string UniqueName(const std::string& stem);
    static void Write(const QString& path, const QByteArray& bytes, bool executable = false);
    static QByteArray Read(const QString& path);
    // Waits up to 10 s for the file to appear.
    static bool WaitForFile(const QString& path);

    QTemporaryDir root;
    QDir folder;
};

}  // namespace testsupport
