#include "platform/random.h"

namespace vemora {

namespace {

constexpr std::uint32_t kMultiplier = 1664525u;
constexpr std::uint32_t kIncrement = 1013904223u;

}  // namespace

// The top 24 bits of the state, scaled into [0, 1); 24 bits fit a float's mantissa exactly.
float RandomGenerator::numberOf(std::uint32_t state) {
    return static_cast<float>(state >> 8) / 16777216.0f;
}

float RandomGenerator::next(float argument) {
    if (argument == 0.0f) return last_;
    return advance();
}

float RandomGenerator::advance() {
    state_ = state_ * kMultiplier + kIncrement;
    last_ = numberOf(state_);
    return last_;
}

RandomGenerator::Jump RandomGenerator::jump(std::uint64_t count) {
    // One step is the affine map s -> a*s + c. Composing a map with itself gives
    // s -> a^2*s + (a+1)*c, so squaring walks the bits of count and the maps for the set bits
    // are folded into the total. All arithmetic is modulo 2^32, like the steps themselves.
    std::uint32_t totalMul = 1u;
    std::uint32_t totalAdd = 0u;
    std::uint32_t stepMul = kMultiplier;
    std::uint32_t stepAdd = kIncrement;
    while (count != 0) {
        if (count & 1u) {
            totalMul *= stepMul;
            totalAdd = totalAdd * stepMul + stepAdd;
        }
        stepAdd = (stepMul + 1u) * stepAdd;
        stepMul *= stepMul;
        count >>= 1;
    }
    return {totalMul, totalAdd};
}

void RandomGenerator::skip(std::uint64_t count) {
    if (count == 0) return;
    const Jump j = jump(count);
    setState(j.multiplier * state_ + j.increment);
}

void RandomGenerator::setState(std::uint32_t state) {
    state_ = state;
    last_ = numberOf(state_);
}

RandomGenerator& programRandom() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace vemora
