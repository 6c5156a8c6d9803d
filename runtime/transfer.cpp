#include "transfer.h"

#include "curl_support.h"
#include "new_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>

namespace rt {

namespace detail {

struct TransferJob {
    Text address;
    Text target;
    Text partial;
    NewFile file;
    long connectTimeoutMs = 0;
    long bufferSize = 0;
    TransferLimits limits;
    TransferAcceptor accept;
    TransferNotifyRoutine notify = nullptr;

    std::atomic<std::int64_t> bytes{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> running{true};
    std::thread thread;

    // Worker-thread state.
    CURL* curl = nullptr;
    bool bodyBegun = false;
    long refusedStatus = 0;  // the answer was not 200, seen at its first body byte
    bool tooLarge = false;
    bool writeFailed = false;
    bool sizeAnnounced = false;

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

std::mutex limitsMutex;
std::optional<TransferLimits> limitsForTesting;

TransferLimits CurrentLimits()
{
    std::lock_guard lock(limitsMutex);
    return limitsForTesting.value_or(TransferLimits{});
}

std::filesystem::path PathOf(const Text& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

Text TextOf(const std::filesystem::path& path)
{
    const auto u8 = path.u8string();
    return Text(u8.begin(), u8.end());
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

constexpr char kPartialMark[] = ".part-";
constexpr std::size_t kPartialMarkSize = sizeof kPartialMark - 1;

// True for a name of ours: the target's name, the mark and eight hex digits.
bool IsPartialName(const std::string& name, const std::string& targetName)
{
    if (name.size() != targetName.size() + kPartialMarkSize + 8 || !name.starts_with(targetName)) return false;
    const std::string_view rest = std::string_view(name).substr(targetName.size());
    return rest.starts_with(kPartialMark) && std::all_of(rest.begin() + kPartialMarkSize, rest.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// Partial files that runs ended before they could remove them; those another
// run is writing are held and stay.
void RemoveLeftoverPartials(const Text& target)
{
    const auto path = PathOf(target);
    const auto targetName = TextOf(path.filename());
    std::error_code error;
    for (std::filesystem::directory_iterator entry(path.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (IsPartialName(TextOf(entry->path().filename()), targetName)) RemoveLeftover(TextOf(entry->path()));
    }
}

// A new file beside the target whose name no other file has.
bool CreatePartialFile(TransferJob& job)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%s%08x", kPartialMark, static_cast<unsigned>(random()));
        job.partial = job.target + suffix;
        job.file = NewFile(job.partial);
        if (job.file) return true;
    }
    return false;
}

long ResponseCode(CURL* curl)
{
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

curl_off_t AnnouncedLength(CURL* curl)
{
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& job = *static_cast<TransferJob*>(user);
    const std::size_t length = size * count;
    if (!job.bodyBegun) {
        job.bodyBegun = true;
        // A part (206) or any other answer is never the whole file.
        if (const long status = ResponseCode(job.curl); status != 200) {
            job.refusedStatus = status;
            return 0;
        }
        if (const curl_off_t announced = AnnouncedLength(job.curl); announced >= 0) {
            job.sizeAnnounced = true;
            Notify(job, TransferSizeKnown, Clamp32(announced));
        }
    }
    // libcurl's own ceiling stops only bodies whose length is announced.
    if (static_cast<std::int64_t>(length) > job.limits.maxBytes - job.bytes.load()) {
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
    return static_cast<TransferJob*>(user)->cancelled.load() ? 1 : 0;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// How many Content-Length headers the final answer carried.
std::size_t LengthHeaders(CURL* curl)
{
    curl_header* header = nullptr;
    if (curl_easy_header(curl, "Content-Length", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return 0;
    return header->amount;
}

// Whether the body is known to be whole. libcurl reports a body cut short
// of its announced length or of its closing chunk, but not whether a body
// had either: one without simply ends where the connection closes, wherever
// that is. Over HTTP/2 a stream reset with NO_ERROR ends a body without a
// length as quietly as its last frame would, so there too only a length tells.
bool BodyIsWhole(CURL* curl, std::int64_t received)
{
    if (LengthHeaders(curl) > 1) return false;  // which one would be meant?
    if (const curl_off_t announced = AnnouncedLength(curl); announced >= 0) return announced == received;
    long version = 0;
    curl_easy_getinfo(curl, CURLINFO_HTTP_VERSION, &version);
    if (version >= CURL_HTTP_VERSION_2_0) return false;
    curl_header* header = nullptr;
    if (curl_easy_header(curl, "Transfer-Encoding", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return false;
    if (header->amount > 1 &&
        curl_easy_header(curl, "Transfer-Encoding", header->amount - 1, CURLH_HEADER, -1, &header) != CURLHE_OK)
        return false;
    // Chunked is the last coding applied, when there is more than one.
    std::string_view coding = header->value;
    if (const auto comma = coding.rfind(','); comma != std::string_view::npos) coding.remove_prefix(comma + 1);
    const auto first = coding.find_first_not_of(" \t");
    const auto last = coding.find_last_not_of(" \t");
    return first != std::string_view::npos && EqualNoCase(coding.substr(first, last - first + 1), "chunked");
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
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_WEIRD_SERVER_REPLY:
        return TransferStreamError;
    case CURLE_FILESIZE_EXCEEDED:
        return TransferTooLarge;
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

void RemovePartial(TransferJob& job)
{
    job.file.Close();
    std::error_code ignored;
    std::filesystem::remove(PathOf(job.partial), ignored);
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
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(job.limits.speedFloorBytesPerSecond));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.limits.slowWindow.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.limits.deadline.count()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBytes));
}

void RunTransfer(TransferJob& job)
{
    RemoveLeftoverPartials(job.target);
    if (!CreatePartialFile(job)) return Notify(job, TransferFailed, TransferLocalFile, 0);
    auto handle = detail::NewCurlHandle();
    job.curl = handle.get();
    if (!job.curl || !detail::PrepareRequest(job.curl, job.address)) return Fail(job, TransferOtherError, 0);
    SetOptions(job, job.curl);
    const CURLcode result = curl_easy_perform(job.curl);
    const long status = ResponseCode(job.curl);

    if (job.cancelled.load()) return RemovePartial(job);
    if (job.refusedStatus != 0) return Fail(job, TransferHttpStatus, job.refusedStatus);
    if (job.tooLarge) return Fail(job, TransferTooLarge, 0);
    if (job.writeFailed) return Fail(job, TransferLocalFile, 0);
    if (result != CURLE_OK) {
        const auto error = ErrorOf(result);
        return Fail(job, error, error == TransferHttpStatus ? status : static_cast<long>(result));
    }
    if (status != 200) return Fail(job, TransferHttpStatus, status);
    if (!BodyIsWhole(job.curl, job.bytes.load())) return Fail(job, TransferIncomplete, 0);
    if (!job.file.Flush()) return Fail(job, TransferLocalFile, 0);
    if (job.accept && !job.accept(job.partial)) return Fail(job, TransferNotAccepted, 0);
    // Renamed while still held, so no other run takes it for a leftover.
    if (!job.file.MoveOver(job.target)) return Fail(job, TransferLocalFile, 0);
    job.file.Close();

    const std::int64_t received = job.bytes.load();
    if (!job.sizeAnnounced) Notify(job, TransferSizeKnown, Clamp32(received));
    Notify(job, TransferFinished, Clamp32(received));
}

}  // namespace

void SetTransferLimitsForTesting(std::optional<TransferLimits> limits)
{
    std::lock_guard lock(limitsMutex);
    limitsForTesting = limits;
}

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
    job->limits = CurrentLimits();
    job->accept = std::move(accept);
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
