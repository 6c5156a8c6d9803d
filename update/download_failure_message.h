#pragma once
// What the user is told when the download of a new version fails.

#include <cstdint>
#include <string>

// The message for a transfer's error and its detail (an HTTP status or
// libcurl's result code).
std::string FailureMessage(std::int32_t error, std::int32_t detail);
