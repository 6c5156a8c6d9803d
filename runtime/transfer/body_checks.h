#pragma once
// What a finished libcurl transfer's answer says: whether its body is known
// to be whole, and which of the transfer's errors a libcurl result is.

#include "transfer.h"

#include <curl/curl.h>

#include <cstdint>

namespace rt::detail {

long ResponseCode(CURL* curl);

// The announced body length, or -1 when none was announced.
curl_off_t AnnouncedLength(CURL* curl);

// Whether the body is known to be whole: its length was announced once and
// met, or (over HTTP/1.1) it came chunked to its closing chunk.
bool BodyIsWhole(CURL* curl, std::int64_t received);

TransferError ErrorOf(CURLcode result);

}  // namespace rt::detail
