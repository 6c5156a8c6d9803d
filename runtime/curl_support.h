#pragma once
// What the transfers over libcurl share: one-time set-up and the options that
// keep them to permitted addresses with verified certificates.

#include "text.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace rt::detail {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// A new easy handle, with libcurl initialised once for the process.
CurlHandle NewCurlHandle();

// Sets the address and the options every transfer uses, trusting the
// certificate authority in the file besides the system's; false when the
// address is not permitted.
bool PrepareRequest(CURL* curl, const Text& address, const std::optional<Text>& trustedCaFile);

}  // namespace rt::detail
