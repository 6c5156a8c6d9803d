/*
 * A blocking HTTP GET on a fresh libcurl handle, gathering the body in memory up to a cap.
 * PrepareRequest first screens the address and sets the shared options. OnBody then fills a Sink
 * and stops the transfer once the cap is reached, and FetchUrl counts that stop as success.
 */
#include "http_fetch.h"

#include "curl_support.h"
#include "services.h"

#include <algorithm>

namespace rt {

namespace {

struct Sink {
    ByteSet bytes;
    std::size_t maxBytes = 0;
    bool full = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t length = size * count;
    // With maxBytes 10, 6 bytes held and a chunk of 8, it takes 4 and returns 0, which libcurl
    // treats as a write error that ends the transfer.
    const std::size_t taken = std::min(length, sink.maxBytes - sink.bytes.size());
    sink.bytes.insert(sink.bytes.end(), data, data + taken);
    if (taken == length) return length;
    sink.full = true;  // enough: the rest is not read
    return 0;
}

}  // namespace

std::optional<ByteSet> FetchUrl(const Text& url, int timeoutMs, std::size_t maxBytes)
{
    auto handle = detail::NewCurlHandle();
    CURL* curl = handle.get();
    // A timeout of zero or less is refused instead of being handed to libcurl, where zero would
    // mean no limit.
    if (!curl || timeoutMs <= 0 || !detail::PrepareRequest(curl, url, CurrentServices().transfers.trustedCaFile))
        return std::nullopt;
    Sink sink;
    sink.maxBytes = maxBytes;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    const CURLcode result = curl_easy_perform(curl);
    // A write error counts as success only when the sink stopped on purpose; any other failure
    // gives nothing.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && sink.full)) return std::nullopt;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Also refuses final statuses under 400 outside 2xx, such as a 304, which FAILONERROR lets
    // through.
    if (status < 200 || status >= 300) return std::nullopt;
    return std::move(sink.bytes);
}

}  // namespace rt
