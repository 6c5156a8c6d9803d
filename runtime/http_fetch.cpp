#include "http_fetch.h"

#include "curl_support.h"

namespace rt {

namespace {

struct Sink {
    ByteSet bytes;
    std::size_t maxBytes = 0;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t length = size * count;
    if (length > sink.maxBytes - sink.bytes.size()) return 0;  // over the cap: stop
    sink.bytes.insert(sink.bytes.end(), data, data + length);
    return length;
}

}  // namespace

std::optional<ByteSet> FetchUrl(const Text& url, int timeoutMs, std::size_t maxBytes)
{
    auto handle = detail::NewCurlHandle();
    CURL* curl = handle.get();
    if (!curl || timeoutMs <= 0 || !detail::PrepareRequest(curl, url)) return std::nullopt;
    Sink sink;
    sink.maxBytes = maxBytes;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    if (curl_easy_perform(curl) != CURLE_OK) return std::nullopt;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) return std::nullopt;
    return std::move(sink.bytes);
}

}  // namespace rt
