#pragma once
// Floating point: every exception masked, conversions to integers truncate.

#include <cstdint>

namespace rt {

// Restores the default environment: all exceptions masked, round to nearest.
void ResetFloatingPointEnvironment();

// The double truncated toward zero; NaN gives 0 and values beyond the range
// give the nearest end of it.
std::int32_t TruncateToInt(double value);

}  // namespace rt
