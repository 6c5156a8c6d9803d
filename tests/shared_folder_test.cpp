#include "shared_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// A POSIX ACL as setfacl stores it: owner, a named user, group, mask, other.
std::vector<unsigned char> AclGranting(std::uint32_t otherUser, std::uint16_t permissions)
{
    const struct {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    } entries[] = {
        {0x01, 7, 0xffffffff}, {0x02, permissions, otherUser}, {0x04, 5, 0xffffffff},
        {0x10, 7, 0xffffffff}, {0x20, 5, 0xffffffff},
    };
    std::vector<unsigned char> acl(4 + sizeof entries / sizeof entries[0] * 8);
    const std::uint32_t version = 2;
    std::memcpy(acl.data(), &version, 4);
    std::size_t at = 4;
    for (const auto& e : entries) {
        std::memcpy(&acl[at], &e.tag, 2);
        std::memcpy(&acl[at + 2], &e.permissions, 2);
        std::memcpy(&acl[at + 4], &e.id, 4);
        at += 8;
    }
    return acl;
}

bool SetAcl(const QString& folder, const std::vector<unsigned char>& acl)
{
    return ::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

// Each case makes "above/app" in a fresh folder and judges "app".
TEST(SharedFolderTest, AFolderOthersCanWriteOrSwapIsShared)
{
    const uid_t self = static_cast<uid_t>(-1);
    struct Case {
        const char* name;
        mode_t mode, aboveMode;
        uid_t owner, aboveOwner;  // -1: this user
        bool shared;
    };
    std::vector<Case> cases{
        {"only mine", 0700, 0755, self, self, false},
        {"readable by all", 0755, 0755, self, self, false},
        {"writable by all", 0777, 0755, self, self, true},
        {"shared, with the sticky bit", 01777, 0755, self, self, true},
        {"writable by others, not readable", 0703, 0755, self, self, true},
        {"a folder above writable by all", 0755, 0777, self, self, true},
        {"a sticky folder above, as /tmp", 0755, 01777, self, self, false},
    };
    if (::geteuid() == 0) {
        // Root makes a folder another user's; its owner may change it.
        cases.push_back({"another user's", 0755, 0755, 4242, self, true});
        cases.push_back({"in another user's folder", 0755, 0755, self, 4242, true});
        // A group of others (a gid that is none of this user's), and root's
        // own group, which holds no one else.
        cases.push_back({"writable by another group", 0775, 0755, self, self, true});
        cases.push_back({"writable by my own group", 0770, 0755, self, self, false});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("above/app"));
        const QString above = dir.filePath("above"), folder = dir.filePath("above/app");
        const QByteArray path = QFile::encodeName(folder), abovePath = QFile::encodeName(above);
        if (c.owner != self) {
            ASSERT_EQ(::chown(path.constData(), c.owner, c.owner), 0);
        }
        if (c.aboveOwner != self) {
            ASSERT_EQ(::chown(abovePath.constData(), c.aboveOwner, c.aboveOwner), 0);
        }
        if (std::string(c.name) == "writable by another group") {
            ASSERT_EQ(::chown(path.constData(), -1, 4242), 0);
        }
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        ASSERT_EQ(::chmod(abovePath.constData(), c.aboveMode), 0);
        EXPECT_EQ(rt::OthersCanWriteFolder(folder.toStdString()), c.shared);
    }
    QTemporaryDir dir;
    EXPECT_TRUE(rt::OthersCanWriteFolder(dir.filePath("missing").toStdString()));
}

// An ACL entry that lets another user write shares a folder whose owner and
// others may not; one that lets them read does not.
TEST(SharedFolderTest, AnAclEntryThatLetsAnotherUserWriteShares)
{
    const struct {
        const char* name;
        bool inAbove;
        std::uint16_t permissions;
        bool shared;
    } cases[] = {
        {"another user may write", false, 7, true},
        {"another user may read", false, 5, false},
        {"another user may write the folder above", true, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("above/app"));
        const QString target = dir.filePath(c.inAbove ? "above" : "above/app");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
        if (!SetAcl(target, AclGranting(4242, c.permissions))) GTEST_SKIP() << "no ACLs on this file system";
        EXPECT_EQ(rt::OthersCanWriteFolder(dir.filePath("above/app").toStdString()), c.shared);
    }
}

}  // namespace

namespace {

// The open folder is judged, with the folders above it as they are reached
// from it, whatever its path leads to once the folder has been moved away.
TEST(SharedFolderTest, AnOpenFolderIsJudgedWhereverItHasBeenMoved)
{
    const struct {
        const char* name;
        mode_t aboveMode, movedToMode;  // the folder above, at the start and where it is moved
        bool shared;
    } cases[] = {
        {"moved under a folder writable by all", 0755, 0777, true},
        {"moved out from under a folder writable by all", 0777, 0755, false},
        {"moved under a sticky folder, as /tmp", 0755, 01777, false},
        {"moved within safe folders", 0755, 0755, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("first/app"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("second"));
        const QByteArray first = QFile::encodeName(dir.filePath("first")),
                         second = QFile::encodeName(dir.filePath("second"));
        ASSERT_EQ(::chmod(first.constData(), c.aboveMode), 0);
        ASSERT_EQ(::chmod(second.constData(), c.movedToMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("first/app")).constData(), 0755), 0);
        const rt::FolderHandle folder(dir.filePath("first/app").toStdString());
        ASSERT_TRUE(folder);
        ASSERT_TRUE(QDir().rename(dir.filePath("first/app"), dir.filePath("second/app")));
        // Its old path now leads to a folder that all may write.
        ASSERT_TRUE(QDir(dir.path()).mkpath("first/app"));
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("first/app")).constData(), 0777), 0);

        EXPECT_EQ(rt::OthersCanWriteFolder(folder), c.shared);
        EXPECT_TRUE(rt::OthersCanWriteFolder(folder.path()));
    }
    EXPECT_TRUE(rt::OthersCanWriteFolder(rt::FolderHandle()));
}

}  // namespace
