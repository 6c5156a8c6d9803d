#include "transfer.h"

#include "curl_support.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace rt {

namespace detail {

struct TransferJob {
    Text address;
    std::filesystem::path target;
    std::filesystem::path partial;
    std::FILE* file = nullptr;
    long connectTimeoutMs = 0;
    long responseTimeoutMs = 0;
    long stallTimeoutMs = 0;
    long bufferSize = 0;
    TransferNotifyRoutine notify = nullptr;

    std::atomic<std::int64_t> bytes{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> running{true};
    std::thread thread;

    // Worker-thread state.
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastActivity{};
    bool headersDone = false;
    bool chunked = false;
    bool timedOut = false;
    bool writeFailed = false;
    bool sizeAnnounced = false;
    std::int64_t announcedSize = -1;

    // The worker holds the job too, so it may be the last owner (after a
    // release from inside a notification, or an object dropped unreleased).
    ~TransferJob()
    {
        if (!thread.joinable()) return;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
};

}  // namespace detail

namespace {

using detail::TransferJob;

std::filesystem::path PathOf(const Text& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::int32_t Clamp32(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < 0) return 0;
    return static_cast<std::int32_t>(value);
}

void Notify(TransferJob& job, std::int32_t event, std::int32_t b, std::int32_t c = 0)
{
    if (job.notify && !job.cancelled.load()) job.notify(event, 0, b, c, 0);
}

std::FILE* OpenExclusive(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

// A new, empty file beside the target whose name no other file has.
std::FILE* CreatePartialFile(const std::filesystem::path& target, std::filesystem::path& partial)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".part-%08x", static_cast<unsigned>(random()));
        partial = target;
        partial += suffix;
        if (std::FILE* file = OpenExclusive(partial)) return file;
    }
    return nullptr;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& job = *static_cast<TransferJob*>(user);
    const std::size_t length = size * count;
    if (std::fwrite(data, 1, length, job.file) != length) {
        job.writeFailed = true;
        return 0;
    }
    job.bytes.fetch_add(static_cast<std::int64_t>(length));
    job.lastActivity = TransferJob::Clock::now();
    return length;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

struct HeaderContext {
    TransferJob* job;
    CURL* curl;
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& context = *static_cast<HeaderContext*>(user);
    auto& job = *context.job;
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    job.lastActivity = TransferJob::Clock::now();
    if (StartsWithNoCase(line, "HTTP/")) {  // a new response (after a redirect, say)
        job.headersDone = false;
        job.chunked = false;
    } else if (StartsWithNoCase(line, "transfer-encoding:")) {
        job.chunked = line.find("chunked") != std::string_view::npos ||
                      line.find("Chunked") != std::string_view::npos;
    } else if (line == "\r\n" || line == "\n") {
        job.headersDone = true;
        long status = 0;
        curl_easy_getinfo(context.curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t size = -1;
        curl_easy_getinfo(context.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        if (status >= 200 && status < 300 && size >= 0 && !job.sizeAnnounced) {
            job.sizeAnnounced = true;
            job.announcedSize = size;
            Notify(job, TransferSizeKnown, Clamp32(size));
        }
    }
    return length;
}

// True, and marks the job timed out, when it has waited too long: for the
// response headers since the start, or for more of the body.
bool Stalled(TransferJob& job)
{
    const long limit = job.headersDone ? job.stallTimeoutMs : job.responseTimeoutMs;
    if (limit > 0 && TransferJob::Clock::now() - job.lastActivity > std::chrono::milliseconds(limit))
        job.timedOut = true;
    return job.timedOut;
}

// Runs the request in short slices so that a release or a time-out stops it
// within one slice, even while the server says nothing.
CURLcode Perform(TransferJob& job, CURL* curl)
{
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(multi, curl) == CURLM_OK) {
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_RECV_ERROR;
                break;
            }
            if (running == 0) {
                int left = 0;
                while (CURLMsg* message = curl_multi_info_read(multi, &left))
                    if (message->msg == CURLMSG_DONE) result = message->data.result;
                break;
            }
            if (job.cancelled.load() || Stalled(job)) break;
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        }
        curl_multi_remove_handle(multi, curl);
    }
    curl_multi_cleanup(multi);
    return result;
}

TransferError ErrorOf(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TransferConnectFailed;
    case CURLE_HTTP_RETURNED_ERROR:
        return TransferHttpStatus;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return TransferIncomplete;
    case CURLE_OPERATION_TIMEDOUT:
        return TransferTimedOut;
    case CURLE_WRITE_ERROR:
        return TransferLocalFile;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_UNSUPPORTED_PROTOCOL:  // a redirect to plain http
        return TransferInsecure;
    default:
        return TransferOtherError;
    }
}

bool CloseFile(TransferJob& job)
{
    bool ok = std::fflush(job.file) == 0;
#ifndef _WIN32
    ok = ok && ::fsync(fileno(job.file)) == 0;
#endif
    ok = std::fclose(job.file) == 0 && ok;
    job.file = nullptr;
    return ok;
}

void RemovePartial(TransferJob& job)
{
    if (job.file) {
        std::fclose(job.file);
        job.file = nullptr;
    }
    std::error_code ignored;
    std::filesystem::remove(job.partial, ignored);
}

void Fail(TransferJob& job, TransferError error, long detail)
{
    RemovePartial(job);
    Notify(job, TransferFailed, error, static_cast<std::int32_t>(detail));
}

void RunTransfer(TransferJob& job)
{
    job.file = CreatePartialFile(job.target, job.partial);
    if (!job.file) {
        Notify(job, TransferFailed, TransferLocalFile, 0);
        return;
    }
    auto handle = detail::NewCurlHandle();
    CURL* curl = handle.get();
    if (!curl || !detail::PrepareRequest(curl, job.address)) return Fail(job, TransferOtherError, 0);

    HeaderContext headerContext{&job, curl};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headerContext);
    if (job.connectTimeoutMs > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    if (job.bufferSize > 0) curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, job.bufferSize);

    job.lastActivity = TransferJob::Clock::now();
    const CURLcode result = Perform(job, curl);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    long httpVersion = 0;
    curl_easy_getinfo(curl, CURLINFO_HTTP_VERSION, &httpVersion);
    const std::int64_t received = job.bytes.load();

    if (job.cancelled.load()) return RemovePartial(job);
    if (job.timedOut) return Fail(job, TransferTimedOut, CURLE_OPERATION_TIMEDOUT);
    if (job.writeFailed) return Fail(job, TransferLocalFile, CURLE_WRITE_ERROR);
    if (result != CURLE_OK) {
        const auto error = ErrorOf(result);
        return Fail(job, error, error == TransferHttpStatus ? status : static_cast<long>(result));
    }
    if (status < 200 || status >= 300) return Fail(job, TransferHttpStatus, status);
    // Only a body whose end is known counts: all announced bytes, or a chunked
    // or HTTP/2 body, whose end is marked.
    const bool endKnown = job.sizeAnnounced ? received == job.announcedSize
                                            : (job.chunked || httpVersion >= CURL_HTTP_VERSION_2_0);
    if (!endKnown) return Fail(job, TransferIncomplete, 0);
    if (!CloseFile(job)) return Fail(job, TransferLocalFile, 0);

    std::error_code error;
    std::filesystem::rename(job.partial, job.target, error);
    if (error) return Fail(job, TransferLocalFile, 0);

    if (!job.sizeAnnounced) Notify(job, TransferSizeKnown, Clamp32(received));
    Notify(job, TransferFinished, Clamp32(received));
}

}  // namespace

bool StartTransfer(FileTransfer& transfer, const TransferSettings& settings)
{
    if (transfer.handle && transfer.handle->running.load()) return false;
    if (settings.localPath.empty() || !IsPermittedTransferAddress(settings.sourceAddress)) return false;
    std::error_code error;
    auto target = std::filesystem::absolute(PathOf(settings.localPath), error);
    if (error || !target.has_filename()) return false;

    ReleaseTransfer(transfer);  // a finished one: join its thread
    auto job = std::make_shared<TransferJob>();
    job->address = settings.sourceAddress;
    job->target = std::move(target);
    job->connectTimeoutMs = settings.timeoutA;
    job->responseTimeoutMs = settings.timeoutB;
    job->stallTimeoutMs = settings.timeoutC;
    job->bufferSize = std::max<long>(0, settings.sizeA);
    job->notify = settings.notifyRoutine;
    job->thread = std::thread([job] {
        RunTransfer(*job);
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
