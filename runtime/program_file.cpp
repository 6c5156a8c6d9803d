/*
 * Decides, from headers alone, whether a file is a complete ELF program like a model file.
 * NativeHeader checks the ELF identity against this process's word size and byte order.
 * ProgramLike matches the model's machine and requires an executable or position-independent type,
 * then checks that both header tables, and the bytes each entry points at, lie within the file.
 * MakeExecutableLike copies the model's permission bits without following links.
 */
#include "program_file.h"

#include "regular_file.h"

#include <bit>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rt {

namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

// Whether offset + size lies within a file of that size, without overflow.
bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    // Subtracting rather than adding avoids wraparound: offset 10 and size 2^64-5 in a 100-byte
    // file fail at size <= 90, where the sum would have wrapped to 5.
    return offset <= fileSize && size <= fileSize - offset;
}

// The header of an ELF file of this process's word size and byte order.
std::optional<Header> NativeHeader(const RegularFile& file)
{
    Header h{};
    if (!file || !file.ReadAt(0, &h, sizeof h) || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
    const unsigned char wordSize = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    const unsigned char byteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (h.e_ident[EI_CLASS] != wordSize || h.e_ident[EI_DATA] != byteOrder || h.e_ident[EI_VERSION] != EV_CURRENT ||
        h.e_version != EV_CURRENT)
        return std::nullopt;
    return h;
}

// The loader the program names, when it names one that exists here.
bool InterpreterExists(const RegularFile& file, const ProgramHeader& p)
{
    // Needs at least one character plus the closing zero, and at most 4096 bytes, so a bogus size
    // cannot allocate a huge buffer.
    if (p.p_filesz < 2 || p.p_filesz > 4096) return false;
    std::vector<char> path(p.p_filesz);
    if (!file.ReadAt(p.p_offset, path.data(), path.size()) || path.back() != '\0') return false;
    struct stat info {};
    // Only an absolute path that names a regular file counts; stat follows links.
    return path[0] == '/' && ::stat(path.data(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ProgramHeadersWhole(const RegularFile& file, const Header& h)
{
    // The entry size must equal this build's struct, so each entry is read whole; the count is
    // widened to 64 bits before multiplying.
    if (h.e_phentsize != sizeof(ProgramHeader) || h.e_phnum == 0 ||
        !Within(h.e_phoff, std::uint64_t{h.e_phnum} * sizeof(ProgramHeader), file.size()))
        return false;
    bool loads = false, interpreter = false;
    for (unsigned i = 0; i < h.e_phnum; ++i) {
        ProgramHeader p{};
        if (!file.ReadAt(h.e_phoff + std::uint64_t{i} * sizeof p, &p, sizeof p)) return false;
        if (!Within(p.p_offset, p.p_filesz, file.size())) return false;
        if (p.p_type == PT_LOAD) {
            // A loadable segment may take more memory than file bytes, but a segment with more
            // file bytes than memory is refused.
            if (p.p_filesz > p.p_memsz) return false;
            loads = true;
        }
        if (p.p_type == PT_INTERP) {
            // A second PT_INTERP entry refuses the file.
            if (interpreter || !InterpreterExists(file, p)) return false;
            interpreter = true;
        }
    }
    // A position-independent file without a loader is a shared library.
    return loads && (h.e_type == ET_EXEC || interpreter);
}

bool SectionsWhole(const RegularFile& file, const Header& h)
{
    // A missing section table is accepted only when the header also counts no sections.
    if (h.e_shoff == 0) return h.e_shnum == 0;
    if (h.e_shentsize != sizeof(SectionHeader)) return false;
    std::uint64_t count = h.e_shnum;
    if (count == 0) {  // more than fit the header: the first entry holds the count
        SectionHeader first{};
        if (!file.ReadAt(h.e_shoff, &first, sizeof first)) return false;
        count = first.sh_size;
    }
    // The first test bounds count before multiplying, so count times the entry size cannot
    // overflow.
    if (count > file.size() / sizeof(SectionHeader) || !Within(h.e_shoff, count * sizeof(SectionHeader), file.size()))
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        SectionHeader s{};
        if (!file.ReadAt(h.e_shoff + i * sizeof s, &s, sizeof s)) return false;
        // NOBITS sections take no file bytes and the null entry describes nothing, so only other
        // sections are checked.
        if (s.sh_type != SHT_NOBITS && s.sh_type != SHT_NULL && !Within(s.sh_offset, s.sh_size, file.size()))
            return false;
    }
    return true;
}

}  // namespace

bool MakeExecutableLike(int folder, const Text& name, const Text& model)
{
    struct stat modelInfo {};
    if (::stat(model.c_str(), &modelInfo) != 0) return false;
    // O_NOFOLLOW refuses a link as the last name, and O_NONBLOCK keeps a FIFO from stalling the
    // open.
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    // Only the rwx bits are copied, never setuid, setgid or sticky; fchmod acts on the very
    // descriptor that fstat checked.
    const bool made = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      ::fchmod(fd, modelInfo.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == 0;
    ::close(fd);
    return made;
}

namespace {

bool ProgramLike(const RegularFile& file, const Text& model)
{
    const auto h = NativeHeader(file);
    const auto m = NativeHeader(RegularFile(model));
    if (!h || !m || h->e_machine != m->e_machine) return false;
    if (h->e_type != ET_EXEC && h->e_type != ET_DYN) return false;
    return ProgramHeadersWhole(file, *h) && SectionsWhole(file, *h);
}

}  // namespace

bool IsProgramLike(const Text& path, const Text& model) { return ProgramLike(RegularFile(path), model); }

bool IsProgramLike(int folder, const Text& name, const Text& model)
{
    return ProgramLike(RegularFile(folder, name), model);
}

}  // namespace rt
