#pragma once
// A small blocking GET for short texts such as the update information.

#include "byte_set.h"
#include "text.h"

#include <cstddef>
#include <optional>

namespace rt {

// The body of a 2xx answer to a GET of the address; of a longer body its
// first maxBytes bytes, the rest left unread. Nothing when the address is not
// permitted (see IsPermittedTransferAddress), the server answers otherwise,
// the body is cut short, or the whole exchange takes longer than timeoutMs.
std::optional<ByteSet> FetchUrl(const Text& url, int timeoutMs, std::size_t maxBytes);

}  // namespace rt
