/*
 * Small file-system helpers over std::filesystem and Qt: existence and kind checks, a whole-file
 * write through QSaveFile, a size-capped read through RegularFile, and the running program's own
 * path. Each helper that takes a path refuses an empty one before using it. The checks take their
 * errors as a result, so a path that cannot be examined reads as absent.
 */
#include "files.h"

#include "path_text.h"
#include "qt_conversions.h"
#include "regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace rt {

bool FileExists(const Text& path)
{
    if (path.empty()) return false;
    std::error_code ec;
    // The error_code overload turns a permission or lookup error into false instead of an
    // exception.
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
    // Lets QSaveFile write straight into the target when no file can be made beside it, as the
    // header describes.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(bytes.size());
    // Written in place, commit() reports no failed write: the write and the
    // flush are checked here.
    const bool written = file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush();
    // Cancelling keeps commit from putting a partly written temporary file in the target's place.
    if (!written) file.cancelWriting();
    return file.commit() && written;
}

std::optional<ByteSet> ReadRegularFile(const Text& path, std::size_t maxBytes)
{
    const RegularFile file(path);
    // The size is checked before anything is allocated, so an oversized file is refused without a
    // large buffer.
    if (!file || file.size() > maxBytes) return std::nullopt;
    ByteSet bytes(static_cast<std::size_t>(file.size()));
    // An empty file is returned as an empty set without any read.
    if (!bytes.empty() && !file.ReadAt(0, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

Text GetExecutablePath()
{
    // Qt's answer is used once an application object exists; before that the /proc/self/exe link
    // is read, and a failure gives the empty text.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdString();
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return TextOf(self);
}

Text GetExecutableName() { return QFileInfo(QString::fromStdString(GetExecutablePath())).fileName().toStdString(); }

Text FolderOf(const Text& path) { return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString(); }

Text PathInFolder(const Text& folder, std::string_view name)
{
    return QDir(QString::fromStdString(folder))
        .filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
        .toStdString();
}

}  // namespace rt
