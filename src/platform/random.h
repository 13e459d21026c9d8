#pragma once

#include <cstdint>

namespace vemora {

// The program's uniform pseudo-random generator. It starts from the same fixed state in every
// run (it is never seeded), so the same work draws the same numbers every time. A draw with an
// argument of 0 returns the number drawn last instead of a new one; any other argument advances.
//
// It is a 32-bit linear congruential generator whose top 24 bits make the number, so every
// result is an exact float in [0, 1). Being linear, it can jump ahead by any count in
// logarithmic time, which lets parallel work take exactly the numbers a single pass would.
class RandomGenerator {
public:
    float next(float argument);  // the program's draw: argument 0 repeats, otherwise advances
    float advance();             // the next number of the sequence
    float last() const { return last_; }
    void skip(std::uint64_t count);  // advance by count numbers without producing them
    std::uint32_t state() const { return state_; }

    static constexpr std::uint32_t kStartState = 0x2545F491u;

    // The state count steps on from s is multiplier * s + increment (modulo 2^32): how
    // parallel work finds the states of numbers further on without drawing those before them.
    struct Jump {
        std::uint32_t multiplier, increment;
    };
    static Jump jump(std::uint64_t count);
    void setState(std::uint32_t state);  // as if the number of that state had just been drawn
    // The generator exactly as it stood: its state and the number a repeat returns.
    void restore(std::uint32_t state, float last) {
        state_ = state;
        last_ = last;
    }
    static float numberOf(std::uint32_t state);

private:
    std::uint32_t state_ = kStartState;
    float last_ = 0.0f;  // what a repeat returns before anything was drawn
};

// The one generator of the running program.
RandomGenerator& programRandom();

}  // namespace vemora
