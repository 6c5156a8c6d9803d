#include "files.h"

#include "qt_conversions.h"
#include "regular_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace rt {

namespace {
std::filesystem::path PathOf(const Text& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}
}  // namespace

bool FileExists(const Text& path)
{
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::exists(PathOf(path), ec);
}

bool IsRegularFile(const Text& path)
{
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(path), ec);
}

bool WriteBytesToFile(const Text& path, ByteView bytes)
{
    if (path.empty()) return false;
    QSaveFile file(detail::ToQ(path));
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(bytes.size());
    // Written in place, commit() reports no failed write: the write and the
    // flush are checked here.
    const bool written = file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush();
    if (!written) file.cancelWriting();
    return file.commit() && written;
}

std::optional<ByteSet> ReadRegularFile(const Text& path, std::size_t maxBytes)
{
    const RegularFile file(path);
    if (!file || file.size() > maxBytes) return std::nullopt;
    ByteSet bytes(static_cast<std::size_t>(file.size()));
    if (!bytes.empty() && !file.ReadAt(0, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

Text GetExecutablePath()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdString();
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto u8 = self.u8string();
    return Text(u8.begin(), u8.end());
}

Text GetExecutableName()
{
    return QFileInfo(QString::fromStdString(GetExecutablePath())).fileName().toStdString();
}

}  // namespace rt
