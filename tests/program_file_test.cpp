/*
 * Checks rt::IsProgramLike, which judges a candidate file against a model program. The cases come
 * from this test binary's own bytes: whole, cut at several lengths, or with one ELF header field
 * patched. Others are a loaded shared library, a copy whose loader cannot be found, and some text
 * files. The ELF helpers copy headers out with memcpy and write patched fields at header offsets.
 * Each candidate is written to the same temporary path before it is judged.
 */
#include "program_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <link.h>
#include <string>

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened; the ELF magic checks below then fail on
    // it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file of a shared library this process has loaded whose name begins so.
QString LoadedLibrary(const char* prefix)
{
    // Passed through dl_iterate_phdr's void* argument; found keeps the first match only.
    struct Search {
        const char* prefix;
        QString found;
    } search{prefix, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            const QString path = QString::fromLocal8Bit(info->dlpi_name);
            // Matches on the file name alone, so the folder a library was loaded from does not
            // matter. Returning 0 lets the walk go on over every loaded object.
            if (s.found.isEmpty() && QFileInfo(path).fileName().startsWith(s.prefix)) s.found = path;
            return 0;
        },
        &search);
    // Empty when nothing matches, which Read then turns into an empty array.
    return search.found;
}

// The program with the loader it names renamed to one that does not exist.
QByteArray WithMissingLoader(QByteArray program)
{
    // memcpy rather than a pointer cast, so no alignment of the array's data is assumed.
    ElfW(Ehdr) h{};
    std::memcpy(&h, program.constData(), sizeof h);
    for (unsigned i = 0; i < h.e_phnum; ++i) {
        ElfW(Phdr) p{};
        // Entry i sits at e_phoff + i * sizeof p.
        std::memcpy(&p, program.constData() + h.e_phoff + i * sizeof p, sizeof p);
        if (p.p_type != PT_INTERP) continue;
        // Searches backward from the end of the loader's path string for its last slash.
        // Overwriting the next character renames the loader's file without changing the length or
        // any other byte.
        const qsizetype slash = program.lastIndexOf('/', static_cast<qsizetype>(p.p_offset + p.p_filesz));
        program[slash + 1] = 'X';  // "/lib64/Xd-linux-x86-64.so.2"
        return program;
    }
    // Empty when the program names no loader; the test asserts that this does not happen.
    return {};
}

ElfW(Half) MachineOf(const QByteArray& program)
{
    ElfW(Ehdr) h{};
    std::memcpy(&h, program.constData(), sizeof h);
    return h.e_machine;
}

// Returns a copy of bytes with value's raw bytes stored at offset at. The type of value sets how
// many bytes are replaced, e.g. 2 for ElfW(Half).
template <typename Field>
QByteArray Patched(QByteArray bytes, std::size_t at, Field value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

// Only a whole ELF program of the same word size and machine as the model passes; each failing
// case changes one of these.
TEST(ProgramFileTest, OnlyAWholeProgramOfThisPlatformPasses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The running test binary is both the known good program and the base for the patched cases.
    const QByteArray self = Read(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.startsWith("\x7f"
                                "ELF"));
    const QByteArray library = Read(LoadedLibrary("libz.so"));
    ASSERT_TRUE(library.startsWith("\x7f"
                                   "ELF"))
        << "libz is loaded by the toolkit";
    const QByteArray missingLoader = WithMissingLoader(self);
    ASSERT_FALSE(missingLoader.isEmpty());
    // clang-format off
    const struct {
        const char* name;
        QByteArray bytes;
        // Whether IsProgramLike must accept these bytes.
        bool program;
    } cases[] = {
        {"this program", self, true},
        {"/bin/true, which exits at once", Read("/bin/true"), true},
        {"its head alone", self.left(64), false},
        {"its first 4 KiB", self.left(4096), false},
        {"half of it", self.left(self.size() / 2), false},
        {"all but its last bytes", self.left(self.size() - 16), false},
        {"a shared library", library, false},
        {"a loader that does not exist here", missingLoader, false},
        {"empty", {}, false},
        {"a web page", "<!DOCTYPE html><html><body>404 Not Found</body></html>", false},
        {"a shell script", "#!/bin/sh\necho hello\n", false},
        {"cut inside the head", self.left(12), false},
        {"another word size", Patched(self, EI_CLASS, char(self[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64)),
         false},
        {"another machine", Patched(self, offsetof(ElfW(Ehdr), e_machine), ElfW(Half)(MachineOf(self) == EM_X86_64 ? EM_AARCH64 : EM_X86_64)),
         false},
        {"an object file, not a program", Patched(self, offsetof(ElfW(Ehdr), e_type), ElfW(Half){ET_REL}), false},
        {"program headers past the end", Patched(self, offsetof(ElfW(Ehdr), e_phoff), ElfW(Off)(self.size() - 8)), false},
        {"section headers past the end", Patched(self, offsetof(ElfW(Ehdr), e_shoff), ElfW(Off)(self.size() - 8)), false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one path, opened with Truncate, so nothing of an earlier case remains
        // in the file.
        const QString path = dir.filePath("candidate");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // The running program is the model, so "another word size" and "another machine" mean
        // different from it.
        EXPECT_EQ(rt::IsProgramLike(path.toStdString(), QCoreApplication::applicationFilePath().toStdString()),
                  c.program);
    }
    const std::string model = QCoreApplication::applicationFilePath().toStdString();
    // A missing candidate, a folder, and a missing model must each be rejected.
    EXPECT_FALSE(rt::IsProgramLike(dir.filePath("missing").toStdString(), model));
    EXPECT_FALSE(rt::IsProgramLike(dir.path().toStdString(), model));
    EXPECT_FALSE(rt::IsProgramLike(model, dir.filePath("missing model").toStdString()));
}

}  // namespace
