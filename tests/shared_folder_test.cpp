#include "shared_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SharedFolderTest, AFolderOthersCanWriteIsShared)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;  // -1: this user
        bool shared;
    };
    const uid_t self = static_cast<uid_t>(-1);
    std::vector<Case> cases{
        {"only mine", 0700, self, false},
        {"readable by all", 0755, self, false},
        {"writable by all", 0777, self, true},
        {"shared, with the sticky bit", 01777, self, true},
        {"writable by others, not readable", 0703, self, true},
    };
    if (::geteuid() == 0) {
        // Root makes the folder another user's; its owner may change it.
        cases.push_back({"another user's", 0755, 4242, true});
        // A group of others (a gid that is none of this user's), and root's
        // own group, which holds no one else.
        cases.push_back({"writable by another group", 0775, self, true});
        cases.push_back({"writable by my own group", 0770, self, false});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(c.name);
        ASSERT_TRUE(QDir(dir.path()).mkdir(c.name));
        const QByteArray path = QFile::encodeName(folder);
        if (c.owner != self) ASSERT_EQ(::chown(path.constData(), c.owner, c.owner), 0);
        if (std::string(c.name) == "writable by another group") ASSERT_EQ(::chown(path.constData(), -1, 4242), 0);
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        EXPECT_EQ(rt::OthersCanWriteFolder(folder.toStdString()), c.shared);
    }
    EXPECT_TRUE(rt::OthersCanWriteFolder(dir.filePath("missing").toStdString()));
}

}  // namespace
