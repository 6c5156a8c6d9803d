/*
 * Decides which addresses a transfer may reach and sets the libcurl options that hold it to them.
 * ClassifyAddress parses an address with libcurl's URL parser and sorts it as https, plain http to
 * a loopback host, or refused. IsPermittedTransferAddress and PrepareRequest both rest on that one
 * verdict, so the public check and the options set on a transfer agree. PrepareRequest is meant
 * for a handle from NewCurlHandle, before the transfer is performed.
 */
#include "curl_support.h"

#include "transfer.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <string>

namespace rt {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Holds a string that libcurl allocated and frees it with curl_free when the holder leaves scope,
// so every return path of UrlPart releases it.
struct UrlText {
    char* text = nullptr;
    ~UrlText() { curl_free(text); }
};

std::string UrlPart(CURLU* url, CURLUPart part)
{
    UrlText value;
    // A part the address lacks comes back as the empty string, which ClassifyAddress takes as
    // absent.
    if (curl_url_get(url, part, &value.text, 0) != CURLUE_OK || !value.text) return {};
    return value.text;
}

bool IsLoopbackIpv4(const std::string& host)
{
    // Four decimal parts, the first 127.
    int parts = 0;
    std::size_t at = 0;
    int first = -1;
    while (at <= host.size()) {
        const auto dot = std::min(host.find('.', at), host.size());
        const auto part = host.substr(at, dot - at);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        // Cannot throw or overflow here, since the part is one to three digits.
        const int value = std::stoi(part);
        if (value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        at = dot + 1;
    }
    return parts == 4 && first == 127;
}

bool IsLoopbackHost(std::string host)
{
    // Lowercased first so "LocalHost" matches too; the IPv6 loopback is matched only in its
    // bracketed form.
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host == "localhost" || host == "[::1]" || IsLoopbackIpv4(host);
}

enum class AddressKind { Refused, Secure, LoopbackPlain };

AddressKind ClassifyAddress(std::string_view address)
{
    // The explicit length of 5 keeps the NUL in the set of refused characters; blanks and line
    // breaks are refused before parsing.
    if (address.empty() || address.find_first_of(std::string_view("\0\r\n \t", 5)) != std::string_view::npos)
        return AddressKind::Refused;
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return AddressKind::Refused;
    const std::string text(address);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return AddressKind::Refused;
    std::string scheme = UrlPart(url.get(), CURLUPART_SCHEME);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string host = UrlPart(url.get(), CURLUPART_HOST);
    if (host.empty()) return AddressKind::Refused;
    // Any host is accepted over https; plain http only when the host is a loopback one.
    if (scheme == "https") return AddressKind::Secure;
    if (scheme == "http" && IsLoopbackHost(host)) return AddressKind::LoopbackPlain;
    return AddressKind::Refused;
}

}  // namespace

bool IsPermittedTransferAddress(std::string_view address) { return ClassifyAddress(address) != AddressKind::Refused; }

namespace detail {

CurlHandle NewCurlHandle()
{
    static std::once_flag once;
    // call_once runs the global init a single time even when the first handles are made on several
    // threads at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlHandle(curl_easy_init());
}

bool PrepareRequest(CURL* curl, const Text& address, const std::optional<Text>& trustedCaFile)
{
    const auto kind = ClassifyAddress(address);
    if (kind == AddressKind::Refused) return false;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // A secure address may only be fetched over https; a loopback address may use http or https.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kind == AddressKind::Secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Redirects, at most five, may only go to https, so a loopback http address cannot be
    // redirected to a plain remote one.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals, for example for name-lookup timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // An HTTP status of 400 or above makes the transfer fail instead of delivering the error page
    // as a body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vellumo/1.0.1");
    if (trustedCaFile) curl_easy_setopt(curl, CURLOPT_CAINFO, trustedCaFile->c_str());
    // A proxy from the environment must not see loopback traffic.
    if (kind == AddressKind::LoopbackPlain) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    return true;
}

}  // namespace detail

}  // namespace rt
