/*
 * Resets the floating-point environment and converts doubles to 32-bit integers with saturation
 * instead of undefined overflow.
 */
#include "float_env.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace rt {

void ResetFloatingPointEnvironment() { std::fesetenv(FE_DFL_ENV); }

std::int32_t TruncateToInt(double value)
{
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // The bounds are checked before the cast because casting an out-of-range double is undefined:
    // -3e9 gives INT32_MIN, 2.9 gives 2 and -2.9 gives -2.
    if (value <= lo) return std::numeric_limits<std::int32_t>::min();
    if (value >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace rt
