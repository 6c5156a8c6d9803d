/*
 * Tests rt::WriteNewFile, rt::NewFile and rt::RemoveLeftover in the folder that ScriptFolderTest
 * provides, with its root as a sibling holding a "kept" file that links point at and that must
 * stay unchanged. The cases cover names already taken (plain files, live or dangling symlinks,
 * folders), a write cut short by a file size limit, a held file renamed over its target, and which
 * files count as removable leftovers.
 */
#include "new_file.h"
#include "script_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies the text's bytes into a ByteSet, with no terminating zero.
rt::ByteSet BytesOf(std::string_view text) { return rt::ByteSet(text.begin(), text.end()); }

// The files under test go to the folder; the root beside it holds what must
// stay untouched.
class NewFileTest : public testsupport::ScriptFolderTest {
protected:
    void SetUp() override
    {
        ScriptFolderTest::SetUp();
        // Links made by the tests point at this file, and the tests check afterwards that its
        // content is unchanged.
        Write(root.filePath("kept"), "kept");
    }
    std::string In(const char* name) const { return folder.filePath(name).toStdString(); }
};

// The name must be free: nothing there is written, followed or replaced.
TEST_F(NewFileTest, WritesOnlyWhereNothingIsYet)
{
    Write(folder.filePath("existing"), "someone's");
    ASSERT_TRUE(QFile::link(root.filePath("kept"), folder.filePath("link")));
    // Following this link would create root/missing, so the test later checks that this name is
    // still absent.
    ASSERT_TRUE(QFile::link(root.filePath("missing"), folder.filePath("dangling")));
    ASSERT_TRUE(folder.mkdir("folder"));
    using enum rt::NewFileWrite;
    const struct {
        const char* name;
        rt::NewFileWrite result;
    } cases[] = {
        {"new", Written}, {"existing", NameTaken}, {"link", NameTaken}, {"dangling", NameTaken}, {"folder", NameTaken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::WriteNewFile(In(c.name), BytesOf("@echo off")), c.result);
    }
    EXPECT_EQ(Read(folder.filePath("new")), QByteArray("@echo off"));
    EXPECT_EQ(Read(folder.filePath("existing")), QByteArray("someone's"));
    EXPECT_EQ(Read(root.filePath("kept")), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("missing")));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{"kept"});
}

// A full disk, as a file size limit gives it: said as such, and nothing left.
TEST_F(NewFileTest, AWriteThatFailsIsToldApartFromATakenNameAndLeavesNothing)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // A soft limit of 4 bytes lets only part of the 9-byte "@echo off" fit, and keeping the hard
    // limit lets the old limit be set back.
    const rlimit small{4, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const rt::NewFileWrite result = rt::WriteNewFile(In("full"), BytesOf("@echo off"));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, rt::NewFileWrite::WriteFailed);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("full")));
}

TEST_F(NewFileTest, AHeldFileMovesOverItsTargetAndIsNoLeftover)
{
    Write(folder.filePath("target"), "older");
    rt::NewFile file(In("target.part"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(rt::NewFile(In("target.part")));  // the name is taken
    ASSERT_TRUE(file.Write("newer", 5));
    ASSERT_TRUE(file.Flush());
    EXPECT_FALSE(rt::RemoveLeftover(In("target.part")));  // still held
    ASSERT_TRUE(file.MoveOver(In("target")));
    // Closing comes after MoveOver, so the rename happens while the file is still open.
    file.Close();
    EXPECT_EQ(Read(folder.filePath("target")), QByteArray("newer"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("target.part")));
}

// A leftover is a regular file of this user that nobody holds.
TEST_F(NewFileTest, RemovesOnlyUnheldRegularFilesOfThisUser)
{
    {
        // This scope destroys it, so by the time of the checks nothing holds it.
        rt::NewFile ended(In("ended"));  // its run has closed it
        ASSERT_TRUE(ended);
    }
    rt::NewFile held(In("held"));
    ASSERT_TRUE(held);
    Write(folder.filePath("plain"), "made otherwise");
    ASSERT_TRUE(QFile::link(root.filePath("kept"), folder.filePath("link")));
    ASSERT_TRUE(folder.mkdir("folder"));
    ASSERT_EQ(::mkfifo(folder.filePath("fifo").toLocal8Bit().constData(), 0600), 0);
    struct Case {
        const char* name;
        bool removed;
    };
    std::vector<Case> cases{{"ended", true},   {"plain", true}, {"held", false},   {"link", false},
                            {"folder", false}, {"fifo", false}, {"missing", false}};
    // Only root can give a file to another owner, so this case is added only when running as root.
    if (::geteuid() == 0) {
        Write(folder.filePath("another user's"), "theirs");
        ASSERT_EQ(::chown(folder.filePath("another user's").toLocal8Bit().constData(), 4242, 4242), 0);
        cases.push_back({"another user's", false});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::RemoveLeftover(In(c.name)), c.removed);
        // isSymLink covers a link whose target exists() cannot see, and "missing" must stay absent
        // whatever the call returns.
        EXPECT_EQ(QFileInfo(folder.filePath(c.name)).exists() || QFileInfo(folder.filePath(c.name)).isSymLink(),
                  !c.removed && std::string(c.name) != "missing");
    }
    EXPECT_EQ(Read(root.filePath("kept")), QByteArray("kept"));
}

}  // namespace
