// Saving over a file in a folder that takes no new files: written in place,
// and a failed write still reported; elsewhere replaced beside and renamed.
//
// The writes run in a helper process as a user without privileges: root may
// create files in any folder, so a test run as root would never see the
// folder refuse the file written beside.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

enum class Content { None, Old, New, CutShort };

Content ContentOf(const QString& path, const QByteArray& old, const QByteArray& written)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Content::None;
    const QByteArray now = file.readAll();
    return now == old ? Content::Old : now == written ? Content::New : Content::CutShort;
}

ino_t InodeOf(const QString& path)
{
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
}

TEST(SaveInClosedFolder, WrittenInPlaceWhereNoFileCanBeWrittenBesideAndFailuresStillReported)
{
    const QByteArray old(300000, 'o');
    // Shorter than the old file: nothing of it may stay. A small write is held
    // in a buffer until the file is closed.
    constexpr int kLarge = 200000, kSmall = 3000;
    // clang-format off
    const struct {
        const char* what;
        int size;
        bool folderTakesFiles;
        std::optional<mode_t> fileMode;  // none: no file there yet
        std::optional<int> fileSizeLimit;
        bool reportedWritten;
        Content content;
        bool sameFile;  // written in place rather than replaced by a renamed one
    } cases[] = {
        {"a folder that takes files", kLarge, true, 0666, std::nullopt, true, Content::New, false},
        {"a folder that takes files, the disk fills up", kLarge, true, 0666, 4096, false, Content::Old, true},
        {"a folder that takes none, a file that may be written", kLarge, false, 0666, std::nullopt, true,
         Content::New, true},
        {"a folder that takes none, the disk fills up", kLarge, false, 0666, 4096, false, Content::CutShort, true},
        {"a folder that takes none, the disk fills up at the close", kSmall, false, 0666, 1024, false,
         Content::CutShort, true},
        {"a folder that takes none, a file that may not be written", kLarge, false, 0444, std::nullopt, false,
         Content::Old, true},
        {"a folder that takes none, no file yet", kLarge, false, std::nullopt, std::nullopt, false, Content::None,
         true},
    };
    // clang-format on
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray written(c.size, 'n');
        const QString folder = root.filePath(QString::number(++n));
        const QString target = folder + "/证书.bmp";
        ASSERT_TRUE(QDir().mkdir(folder));
        if (c.fileMode) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
            file.close();
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), *c.fileMode), 0);
        }
        const ino_t before = InodeOf(target);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderTakesFiles ? 0777 : 0555), 0);

        QProcess writer;
        QStringList arguments{target, QString::number(written.size())};
        if (c.fileSizeLimit) arguments << QString::number(*c.fileSizeLimit);
        writer.start(VELLUMO_UNPRIVILEGED_WRITE, arguments);
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_NE(writer.exitCode(), 3) << "the writer could not give up root";
        ASSERT_NE(writer.readAllStandardOutput().trimmed(), "0") << "the writer ran as root";

        EXPECT_EQ(writer.exitCode() == 0, c.reportedWritten);
        EXPECT_EQ(ContentOf(target, old, written), c.content);
        if (c.content != Content::None) {
            EXPECT_EQ(InodeOf(target) == before, c.sameFile);
        }
        // Nothing written beside it is left behind.
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(entries, c.content == Content::None ? QStringList{} : QStringList{"证书.bmp"});
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

}  // namespace
