#include "program_file.h"

#include "regular_file.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace rt {

namespace {

enum class Format { Elf, Pe };

struct ProgramKind {
    Format format;
    std::uint8_t wordSize;   // ELF: 1 for 32-bit, 2 for 64-bit; PE: 0 (the machine says it)
    std::uint8_t byteOrder;  // ELF: 1 little-endian, 2 big-endian; PE: 0 (always little)
    std::uint16_t machine;
    bool operator==(const ProgramKind&) const = default;
};

std::uint16_t Read16(const std::uint8_t* at, bool bigEndian)
{
    return bigEndian ? static_cast<std::uint16_t>(at[0] << 8 | at[1]) : static_cast<std::uint16_t>(at[1] << 8 | at[0]);
}

std::uint32_t Read32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

std::optional<ProgramKind> ElfKind(const RegularFile& file)
{
    std::array<std::uint8_t, 20> head{};
    if (!file.ReadAt(0, head.data(), head.size())) return std::nullopt;
    if (std::memcmp(head.data(), "\x7f" "ELF", 4) != 0) return std::nullopt;
    const std::uint8_t wordSize = head[4], byteOrder = head[5];
    if ((wordSize != 1 && wordSize != 2) || (byteOrder != 1 && byteOrder != 2) || head[6] != 1) return std::nullopt;
    const bool bigEndian = byteOrder == 2;
    constexpr std::uint16_t kExecutable = 2, kPositionIndependent = 3;  // e_type
    const std::uint16_t type = Read16(&head[16], bigEndian);
    if (type != kExecutable && type != kPositionIndependent) return std::nullopt;
    return ProgramKind{Format::Elf, wordSize, byteOrder, Read16(&head[18], bigEndian)};
}

std::optional<ProgramKind> PeKind(const RegularFile& file)
{
    std::array<std::uint8_t, 64> dosHead{};
    if (!file.ReadAt(0, dosHead.data(), dosHead.size()) || dosHead[0] != 'M' || dosHead[1] != 'Z')
        return std::nullopt;
    // The PE signature and the file header follow at the offset in e_lfanew.
    std::array<std::uint8_t, 24> peHead{};
    if (!file.ReadAt(Read32(&dosHead[0x3c]), peHead.data(), peHead.size())) return std::nullopt;
    if (std::memcmp(peHead.data(), "PE\0\0", 4) != 0) return std::nullopt;
    constexpr std::uint16_t kExecutableImage = 0x0002, kLibrary = 0x2000;
    const std::uint16_t characteristics = Read16(&peHead[22], false);
    if (!(characteristics & kExecutableImage) || (characteristics & kLibrary)) return std::nullopt;
    return ProgramKind{Format::Pe, 0, 0, Read16(&peHead[4], false)};
}

std::optional<ProgramKind> KindOf(const Text& path)
{
    const RegularFile file(path);
    if (!file) return std::nullopt;
    if (auto kind = ElfKind(file)) return kind;
    return PeKind(file);
}

}  // namespace

bool IsProgramLike(const Text& path, const Text& model)
{
    const auto kind = KindOf(path);
    return kind && kind == KindOf(model);
}

}  // namespace rt
