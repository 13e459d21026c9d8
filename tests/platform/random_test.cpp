#include "platform/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace vemora {
namespace {

// One step of the generator and the number a state gives, straight from the definition:
// state' = state * 1664525 + 1013904223 (mod 2^32), number = top 24 bits / 2^24.
std::uint32_t stepByHand(std::uint32_t state) {
    return state * 1664525u + 1013904223u;
}
float numberByHand(std::uint32_t state) {
    return static_cast<float>(state >> 8) / 16777216.0f;
}

TEST(RandomGenerator, FollowsTheFormula) {
    RandomGenerator generator;
    EXPECT_EQ(generator.state(), RandomGenerator::kStartState);
    std::uint32_t state = RandomGenerator::kStartState;
    for (int i = 0; i < 3; ++i) {
        state = stepByHand(state);
        EXPECT_EQ(generator.advance(), numberByHand(state)) << "draw " << i;
        EXPECT_EQ(generator.state(), state) << "draw " << i;
        EXPECT_EQ(generator.last(), numberByHand(state)) << "draw " << i;
    }
}

TEST(RandomGenerator, NumbersAreExactAndBelowOne) {
    RandomGenerator generator;
    for (int i = 0; i < 10000; ++i) {
        const float number = generator.advance();
        ASSERT_GE(number, 0.0f);
        ASSERT_LT(number, 1.0f);
        // Every number is a whole count of 2^-24.
        const float scaled = number * 16777216.0f;
        ASSERT_EQ(scaled, std::floor(scaled)) << "draw " << i;
    }
}

TEST(RandomGenerator, ZeroArgumentRepeats) {
    RandomGenerator generator;
    // Before any draw a repeat gives 0 and leaves the sequence where it was.
    EXPECT_EQ(generator.next(0.0f), 0.0f);
    EXPECT_EQ(generator.state(), RandomGenerator::kStartState);

    const std::uint32_t first = stepByHand(RandomGenerator::kStartState);
    const std::uint32_t second = stepByHand(first);
    const std::uint32_t third = stepByHand(second);
    EXPECT_EQ(generator.next(1.0f), numberByHand(first));
    EXPECT_EQ(generator.next(0.0f), numberByHand(first));
    EXPECT_EQ(generator.next(-0.0f), numberByHand(first));
    EXPECT_EQ(generator.state(), first);
    // Any other argument draws, a negative one included.
    EXPECT_EQ(generator.next(-3.0f), numberByHand(second));
    EXPECT_EQ(generator.next(0.5f), numberByHand(third));
    EXPECT_EQ(generator.next(0.0f), numberByHand(third));
}

TEST(RandomGenerator, SkipMatchesSteppingOneByOne) {
    const std::uint64_t counts[] = {0, 1, 2, 3, 7, 64, 1000, 1000003};
    for (std::uint64_t count : counts) {
        // Start off the fixed state so the jump is not only checked from one place.
        RandomGenerator stepped;
        RandomGenerator jumped;
        stepped.advance();
        jumped.advance();
        for (std::uint64_t i = 0; i < count; ++i) stepped.advance();
        jumped.skip(count);
        EXPECT_EQ(jumped.state(), stepped.state()) << count;
        EXPECT_EQ(jumped.last(), stepped.last()) << count;
        EXPECT_EQ(jumped.advance(), stepped.advance()) << count;
    }
}

TEST(RandomGenerator, SkipWrapsAroundThePeriod) {
    // The increment is odd and multiplier - 1 is a multiple of 4, so the period is the full
    // 2^32: a jump by 2^32 lands on the same state, and counts beyond 32 bits still work.
    RandomGenerator generator;
    generator.advance();
    const std::uint32_t before = generator.state();
    generator.skip(std::uint64_t{1} << 32);
    EXPECT_EQ(generator.state(), before);

    RandomGenerator longJump;
    RandomGenerator shortJump;
    longJump.skip((std::uint64_t{1} << 32) * 3 + 5);
    shortJump.skip(5);
    EXPECT_EQ(longJump.state(), shortJump.state());
}

TEST(RandomGenerator, SameSequenceInEveryGenerator) {
    RandomGenerator a;
    RandomGenerator b;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.advance(), b.advance()) << "draw " << i;
}

TEST(RandomGenerator, ProgramHasOneGenerator) {
    RandomGenerator& generator = programRandom();
    EXPECT_EQ(&generator, &programRandom());
    const std::uint32_t expected = stepByHand(generator.state());
    programRandom().advance();
    EXPECT_EQ(generator.state(), expected);
}

}  // namespace
}  // namespace vemora
