#pragma once

#include <cstdint>

namespace kit {

// A small deterministic random source, so that every run draws the same
// pictures.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() % 100000) / 100000.0; }

private:
    std::uint32_t state_;
};

}  // namespace kit
