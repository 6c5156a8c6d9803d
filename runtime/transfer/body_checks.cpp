#include "body_checks.h"

#include "plain_text.h"

#include <cstddef>
#include <string_view>

namespace rt::detail {

namespace {

// How many Content-Length headers the final answer carried.
std::size_t LengthHeaders(CURL* curl)
{
    curl_header* header = nullptr;
    if (curl_easy_header(curl, "Content-Length", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return 0;
    return header->amount;
}

}  // namespace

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

// libcurl reports a body cut short of its announced length or of its closing
// chunk, but not whether a body had either: one without simply ends where the
// connection closes, wherever that is. Over HTTP/2 a stream reset with
// NO_ERROR ends a body without a length as quietly as its last frame would,
// so there too only a length tells.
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
    return EqualNoCase(Trimmed(coding), "chunked");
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

}  // namespace rt::detail
