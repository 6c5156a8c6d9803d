/*
 * Runs one download on the worker thread. It clears leftover partial files, creates a fresh one
 * and sets up a libcurl handle. curl_easy_perform then drives OnBody, which writes the body and
 * records why it stopped, and OnProgress, which ends the transfer once it is cancelled. After the
 * transfer ends, those flags are read in a fixed order to pick the single failure reported. A good
 * body is flushed, offered to the acceptor and moved over the target before the notifications.
 */
#include "body_checks.h"
#include "curl_support.h"
#include "partial_files.h"
#include "transfer_job.h"

#include <cstddef>
#include <limits>
#include <unistd.h>

namespace rt::detail {

namespace {

std::int32_t Clamp32(std::int64_t value)
{
    // Notifications carry 32-bit integers: a 3 GiB size is sent as INT32_MAX, and a negative value
    // as 0.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < 0) return 0;
    return static_cast<std::int32_t>(value);
}

void Notify(TransferJob& job, std::int32_t event, std::int32_t b, std::int32_t c = 0)
{
    // Once cancelled, nothing more is reported, so a released transfer stays silent.
    if (job.notify && !job.cancelled.load()) job.notify(event, 0, b, c, 0);
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& job = *static_cast<TransferJob*>(user);
    const std::size_t length = size * count;
    // The status and the announced length are checked once, at the first body byte, when the
    // headers are in.
    if (!job.bodyBegun) {
        job.bodyBegun = true;
        // A part (206) or any other answer is never the whole file.
        if (const long status = ResponseCode(job.curl); status != 200) {
            job.refusedStatus = status;
            // Returning fewer bytes than given makes libcurl abort; the flag tells RunTransfer
            // why.
            return 0;
        }
        if (const curl_off_t announced = AnnouncedLength(job.curl); announced >= 0) {
            job.sizeAnnounced = true;
            Notify(job, TransferSizeKnown, Clamp32(announced));
        }
    }
    // libcurl's own ceiling stops only bodies whose length is announced.
    if (static_cast<std::int64_t>(length) > job.policy.limits.maxBytes - job.bytes.load()) {
        job.tooLarge = true;
        return 0;
    }
    if (!job.file.Write(data, length)) {
        job.writeFailed = true;
        return 0;
    }
    job.bytes.fetch_add(static_cast<std::int64_t>(length));
    return length;
}

// Called at least about once a second, even while the server says nothing.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero result makes libcurl abort, so a release is noticed within about a second.
    return static_cast<TransferJob*>(user)->cancelled.load() ? 1 : 0;
}

void RemovePartial(TransferJob& job)
{
    job.file.Close();
    // The name stays empty until a partial file exists; the file is removed through the target's
    // folder.
    if (!job.partialName.empty()) ::unlinkat(job.folder.fd(), job.partialName.c_str(), 0);
}

void Fail(TransferJob& job, TransferError error, long detail)
{
    RemovePartial(job);
    Notify(job, TransferFailed, error, static_cast<std::int32_t>(detail));
}

void SetOptions(TransferJob& job, CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
    if (job.connectTimeoutMs > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    if (job.bufferSize > 0) curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, job.bufferSize);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(job.policy.limits.speedFloorBytesPerSecond));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.policy.limits.slowWindow.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.policy.limits.deadline.count()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.policy.limits.maxBytes));
}

}  // namespace

void RunTransfer(TransferJob& job)
{
    RemoveLeftoverPartials(job.folder.fd(), job.targetName);
    auto partial = CreatePartialFile(job.folder.fd(), job.targetName);
    if (!partial) return Notify(job, TransferFailed, TransferLocalFile, 0);
    job.partialName = std::move(partial->name);
    job.file = std::move(partial->file);
    auto handle = NewCurlHandle();
    job.curl = handle.get();
    if (!job.curl || !PrepareRequest(job.curl, job.address, job.policy.trustedCaFile))
        return Fail(job, TransferOtherError, 0);
    SetOptions(job, job.curl);
    const CURLcode result = curl_easy_perform(job.curl);
    const long status = ResponseCode(job.curl);

    // Order matters: a cancellation ends silently, and OnBody's own reasons come before libcurl's
    // result, which only says that the write callback stopped the transfer.
    if (job.cancelled.load()) return RemovePartial(job);
    if (job.refusedStatus != 0) return Fail(job, TransferHttpStatus, job.refusedStatus);
    if (job.tooLarge) return Fail(job, TransferTooLarge, 0);
    if (job.writeFailed) return Fail(job, TransferLocalFile, 0);
    if (result != CURLE_OK) {
        const auto error = ErrorOf(result);
        // For an HTTP error, the status is the detail; otherwise libcurl's code is.
        return Fail(job, error, error == TransferHttpStatus ? status : static_cast<long>(result));
    }
    if (status != 200) return Fail(job, TransferHttpStatus, status);
    if (!BodyIsWhole(job.curl, job.bytes.load())) return Fail(job, TransferIncomplete, 0);
    if (!job.file.Flush()) return Fail(job, TransferLocalFile, 0);
    if (job.accept && !job.accept(FileInFolder{job.folder.fd(), job.partialName}))
        return Fail(job, TransferNotAccepted, 0);
    // Renamed while still held, so no other run takes it for a leftover.
    if (!job.file.MoveOver(job.targetName)) return Fail(job, TransferLocalFile, 0);
    job.file.Close();

    const std::int64_t received = job.bytes.load();
    // A size that was never announced is reported only now that the end is known.
    if (!job.sizeAnnounced) Notify(job, TransferSizeKnown, Clamp32(received));
    Notify(job, TransferFinished, Clamp32(received));
}

}  // namespace rt::detail
