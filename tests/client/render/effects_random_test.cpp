/*
 * Checks Pcg32 against fixed reference sequences: raw 32-bit outputs with the state left after
 * them, uniform doubles built from two outputs, bounded draws that reject a biased top range, the
 * first colours the texture generators draw from fixed states, and the shared generator that
 * effects_random returns. Each test builds a generator from a known state and compares every draw
 * in order. Any change to how many outputs a call consumes therefore shifts every later
 * expectation.
 */
#include "client/render/effects_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace Client {
namespace {

// Reference values come from tests/client/render/pcg32_reference.py, an implementation of the published
// PCG-XSH-RR description that checks itself against the published demo's outputs.

TEST(Pcg32, RawOutputsMatchTheReferenceAndStartFromTheGivenState) {
    // One seed, the six outputs it must give in order, and the state after those six steps. The
    // state check proves that each next() call advances the generator exactly once.
    struct Case {
        uint64_t state;
        std::array<uint32_t, 6> outputs;
        uint64_t state_after;
    };
    const Case cases[] = {
        {0, {0x00000000, 0x00000000, 0xe4c14788, 0x379c6516, 0x5c4ab3bb, 0x601d23e0},
         0x30705b042917ec1a},
        {1, {0x00000000, 0xe4c14788, 0x379c6516, 0x5c4ab3bb, 0x601d23e0, 0x1c382b8c},
         0x20fd5db43a776693},
        {0xc454eea5b23f535c,
         {0x9bf6118a, 0x03555f12, 0x7edab557, 0x792f8786, 0x5d4d00ec, 0xd3ab1d4f},
         0x3a7f7f90a1e42a96},
        {0x0123456789abcdef,
         {0x2468a5eb, 0x4376de4d, 0x061e16ed, 0x42e103ca, 0x0ee24c9e, 0x42da7580},
         0xa51c724e66212811},
    };
    for (const Case& c : cases) {
        Pcg32 random(c.state);
        // The constructor keeps the given state as it is, with no mixing step. This is why the
        // seed-0 and seed-1 rows are the same sequence one step apart.
        EXPECT_EQ(random.state(), c.state);
        for (uint32_t expected : c.outputs) {
            // Streaming the seed in hex names the failing case in the message.
            EXPECT_EQ(random.next(), expected) << std::hex << c.state;
        }
        EXPECT_EQ(random.state(), c.state_after) << std::hex << c.state;
    }
    // The top bits rotate: an all-ones state gives a rotation of 31.
    Pcg32 ones(0xffffffffffffffff);
    EXPECT_EQ(ones.next(), 0xfff00001u);
    EXPECT_EQ(ones.next(), 0x44726f5cu);
}

TEST(Pcg32, UniformTakesTwoOutputsFiftyThreeBits) {
    Pcg32 random(0xc454eea5b23f535c);
    EXPECT_DOUBLE_EQ(random.uniform(), 0.689641005049426);
    EXPECT_DOUBLE_EQ(random.uniform(), 0.8346364371211487);
    // Two uniform() calls must leave the state four steps on, because each call consumes two raw
    // outputs.
    EXPECT_EQ(random.state(), 0x51a009e3ad552728u) << "two outputs per value";

    Pcg32 other(0x0123456789abcdef);
    EXPECT_DOUBLE_EQ(other.uniform(), 0.27025378395678396);
    EXPECT_DOUBLE_EQ(other.uniform(), 0.9402986818532723);
    EXPECT_DOUBLE_EQ(other.uniform(), 0.07185280854507427);

    // Both ends of the range: two zero outputs give 0.
    EXPECT_EQ(Pcg32(0).uniform(), 0.0);
}

TEST(Pcg32, BelowRejectsTheBiasedTopAndTakesTheRemainder) {
    struct Case {
        uint64_t state;
        uint32_t n;
        std::array<uint32_t, 6> values;
    };
    const Case cases[] = {
        {0xa0f882faca5b0c1a, 38, {1, 12, 2, 10, 7, 26}},
        {0xe2e7c130d13062d1, 20, {17, 2, 1, 6, 13, 1}},
        {5, 3, {0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Pcg32 random(c.state);
        for (uint32_t expected : c.values) EXPECT_EQ(random.below(c.n), expected) << c.n;
    }

    // Below 2^31 + 1 every output above 2^31 is drawn again: the first output here (0x9bf6118a)
    // is refused, the second (0x03555f12) taken.
    Pcg32 rejecting(0xc454eea5b23f535c);
    // The result equals the raw second output, which shows that a value already below n passes
    // through the remainder step unchanged.
    EXPECT_EQ(rejecting.below(0x80000001u), 0x03555f12u);
    EXPECT_EQ(rejecting.state(), 0x17db535c3ff189eau) << "exactly two outputs used";

    Pcg32 one(0xc454eea5b23f535c);
    // A bound of 1 has only 0 to give. A bound of 0 has no possible value, so it must throw
    // instead of returning.
    EXPECT_EQ(one.below(1), 0u);
    EXPECT_THROW(one.below(0), std::invalid_argument);
}

// The generated textures' fixed generators give the colours their first cells must have.
TEST(Pcg32, FixedStatesGiveTheTexturesFirstCells) {
    // Each cell takes one uniform() to pick a colour family by the cumulative thresholds 0.14,
    // 0.45 and 0.74, then one bounded draw for its shade. The first uniform from this seed is
    // 0.6896 (see the test above), which falls in the third family, so {232, 232, 255} means x =
    // 42.
    Pcg32 windows(0xc454eea5b23f535c);
    const std::array<std::array<int, 3>, 3> expected = {{{232, 232, 255}, {200, 200, 255},
                                                         {255, 237, 147}}};
    for (const auto& colour : expected) {
        const double f = windows.uniform();
        std::array<int, 3> got;
        if (f < 0.14) {
            const int x = int(windows.below(20));
            got = {55 + x, 55 + x, 67 + x};
        } else if (f < 0.45) {
            const int x = int(windows.below(35));
            got = {110 + x, 118 + x, 130 + x};
        } else if (f < 0.74) {
            const int x = int(windows.below(45));
            got = {190 + x, 190 + x, 255};
        } else {
            const int x = int(windows.below(40));
            got = {255, 200 + x, 110 + x};
        }
        EXPECT_EQ(got, colour);
    }

    Pcg32 bricks(0xa0f882faca5b0c1a);
    // The three draws must be made in this order, and c uses plain next() % 16 with no rejection.
    // The expected 151, 70 and 50 give a = 1 (the first below(38) value in the table above), b =
    // 12 and c = 2.
    const int a = int(bricks.below(38)), b = int(bricks.below(22)), c = int(bricks.next() % 16);
    EXPECT_EQ((std::array<int, 3>{150 + a, 58 + b, 48 + c}), (std::array<int, 3>{151, 70, 50}));

    Pcg32 roof(0xe2e7c130d13062d1);
    // 51 − 34 = 17, the first below(20) value for this seed in the table above.
    EXPECT_EQ(34 + int(roof.below(20)), 51);
}

TEST(Pcg32, SharedGeneratorIsOneObjectSeededByTheSystem) {
    Pcg32& shared = effects_random();
    // Every call hands back the same object, not a fresh generator.
    EXPECT_EQ(&shared, &effects_random());
    // Two system seeds agreeing would take a broken random source.
    EXPECT_NE(Pcg32::from_system_entropy().state(), Pcg32::from_system_entropy().state());
    // The shared generator's state is saved and put back, so other tests that draw from it are not
    // affected by this one.
    const Pcg32 saved = shared;
    shared = Pcg32(7);
    EXPECT_EQ(effects_random().state(), 7u);
    shared = saved;
}

}  // namespace
}  // namespace Client
