#include "transfer.h"

#include "path_text.h"
#include "services.h"
#include "transfer_job.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace rt {

using detail::TransferJob;

namespace {

// The local path's folder, as an absolute path, and its file name.
std::optional<std::pair<Text, Text>> FolderAndName(const Text& localPath)
{
    std::error_code error;
    const auto target = std::filesystem::absolute(PathOf(localPath), error);
    if (error || !target.has_filename()) return std::nullopt;
    // The folder with its links resolved: it is opened once, never through a link.
    const auto folder = std::filesystem::weakly_canonical(target.parent_path(), error);
    if (error) return std::nullopt;
    return std::pair{TextOf(folder), TextOf(target.filename())};
}

bool Start(FileTransfer& transfer, const TransferSettings& settings, FolderHandle folder, Text name,
           TransferAcceptor accept)
{
    ReleaseTransfer(transfer);  // a finished one: join its thread
    auto job = std::make_shared<TransferJob>();
    job->address = settings.sourceAddress;
    job->folder = std::move(folder);
    job->targetName = std::move(name);
    job->connectTimeoutMs = settings.timeoutA;
    job->bufferSize = std::max<long>(0, settings.sizeA);
    job->policy = CurrentServices().transfers;
    job->accept = std::move(accept);
    job->notify = settings.notifyRoutine;
    job->thread = std::thread([job] {
        detail::RunTransfer(*job);
        job->running.store(false);
    });
    transfer.handle = std::move(job);
    return true;
}

bool MayStart(const FileTransfer& transfer, const TransferSettings& settings)
{
    if (transfer.handle && transfer.handle->running.load()) return false;
    return !settings.localPath.empty() && IsPermittedTransferAddress(settings.sourceAddress);
}

}  // namespace

bool StartTransfer(FileTransfer& transfer, const TransferSettings& settings, TransferAcceptor accept)
{
    if (!MayStart(transfer, settings)) return false;
    auto target = FolderAndName(settings.localPath);
    if (!target) return false;
    // A folder that cannot be opened fails the transfer as a local file would.
    return Start(transfer, settings, FolderHandle(target->first), std::move(target->second), std::move(accept));
}

bool StartTransferInto(FileTransfer& transfer, const TransferSettings& settings, const FolderHandle& folder,
                       TransferAcceptor accept)
{
    if (!MayStart(transfer, settings)) return false;
    auto target = FolderAndName(settings.localPath);
    if (!target) return false;
    return Start(transfer, settings, folder.Duplicate(), std::move(target->second), std::move(accept));
}

std::int64_t BytesTransferred(const FileTransfer& transfer)
{
    const auto job = transfer.handle;
    return job ? job->bytes.load() : 0;
}

void ReleaseTransfer(FileTransfer& transfer)
{
    auto job = std::move(transfer.handle);
    transfer.handle = nullptr;
    if (!job) return;
    job->cancelled.store(true);
    if (!job->thread.joinable()) return;
    if (job->thread.get_id() == std::this_thread::get_id()) {
        // Released from inside the notification routine: the worker keeps the
        // job alive until it ends.
        job->thread.detach();
        return;
    }
    job->thread.join();
}

}  // namespace rt
