#include "transfer.h"

#include "path_text.h"
#include "services.h"
#include "transfer_job.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace rt {

using detail::TransferJob;

bool StartTransfer(FileTransfer& transfer, const TransferSettings& settings, TransferAcceptor accept)
{
    if (transfer.handle && transfer.handle->running.load()) return false;
    if (settings.localPath.empty() || !IsPermittedTransferAddress(settings.sourceAddress)) return false;
    std::error_code error;
    const auto target = std::filesystem::absolute(PathOf(settings.localPath), error);
    if (error || !target.has_filename()) return false;

    ReleaseTransfer(transfer);  // a finished one: join its thread
    auto job = std::make_shared<TransferJob>();
    job->address = settings.sourceAddress;
    job->target = TextOf(target);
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
