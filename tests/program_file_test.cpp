#include "program_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A minimal PE image head: the DOS stub's "MZ", e_lfanew, then "PE\0\0" and
// the file header with its machine and characteristics.
QByteArray PeHead(std::uint16_t machine, std::uint16_t characteristics)
{
    QByteArray bytes(0x100, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3c] = char(0x80);
    bytes.replace(0x80, 4, QByteArray("PE\0\0", 4));
    bytes[0x84] = char(machine & 0xff);
    bytes[0x85] = char(machine >> 8);
    bytes[0x96] = char(characteristics & 0xff);
    bytes[0x97] = char(characteristics >> 8);
    return bytes;
}

TEST(ProgramFileTest, OnlyAProgramOfTheModelsKindPasses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray self = Read(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.startsWith("\x7f" "ELF"));
    const auto patched = [&](int at, char value) {
        QByteArray bytes = self.left(4096);
        bytes[at] = value;
        return bytes;
    };
    const QByteArray i386Exe = PeHead(0x14c, 0x0102), amd64Exe = PeHead(0x8664, 0x0022);
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray model;  // empty: this test program
        bool program;
    } cases[] = {
        {"this program", self, {}, true},
        {"its head alone", self.left(64), {}, true},
        {"empty", {}, {}, false},
        {"a web page", "<!DOCTYPE html><html><body>404 Not Found</body></html>", {}, false},
        {"a shell script", "#!/bin/sh\necho hello\n", {}, false},
        {"cut inside the head", self.left(12), {}, false},
        {"another word size", patched(4, self[4] == 2 ? 1 : 2), {}, false},
        {"another machine", patched(18, char(self[18] + 1)), {}, false},
        {"an object file, not a program", patched(16, 1), {}, false},
        {"a Windows program", amd64Exe, {}, false},
        {"PE beside PE", amd64Exe, amd64Exe, true},
        {"PE for another machine", i386Exe, amd64Exe, false},
        {"a PE library", PeHead(0x8664, 0x2022), amd64Exe, false},
        {"MZ without PE", QByteArray("MZ") + QByteArray(200, '\0'), amd64Exe, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("candidate");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QString model = QCoreApplication::applicationFilePath();
        if (!c.model.isEmpty()) {
            model = dir.filePath("model");
            QFile modelFile(model);
            ASSERT_TRUE(modelFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            modelFile.write(c.model);
        }
        EXPECT_EQ(rt::IsProgramLike(path.toStdString(), model.toStdString()), c.program);
    }
    EXPECT_FALSE(rt::IsProgramLike(dir.filePath("missing").toStdString(),
                                   QCoreApplication::applicationFilePath().toStdString()));
    EXPECT_FALSE(rt::IsProgramLike(dir.path().toStdString(), QCoreApplication::applicationFilePath().toStdString()));
}

}  // namespace
