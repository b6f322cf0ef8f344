// The game's random numbers are the C library's rand() numbers, on a state nobody else draws from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/random.h"

namespace {

constexpr int kDraws = 4000;

std::vector<int> LibraryDraws(unsigned seed) {
    std::srand(seed);
    std::vector<int> v(kDraws);
    for (int& r : v) r = std::rand();
    return v;
}

// ctest runs each test in a process of its own: here neither sequence has been drawn from yet.
TEST(GameRand, UnseededGivesWhatTheLibraryGivesUnseeded) {
    std::vector<int> unseeded(kDraws);
    for (int& r : unseeded) r = std::rand();
    for (int i = 0; i < kDraws; ++i) ASSERT_EQ(Rand(), unseeded[i]) << "draw " << i;
}

// Every seed gives the library's sequence, and the library's own seeding and draws in between,
// as the sound library's thread makes them, leave it where it was.
TEST(GameRand, SameNumbersAsTheLibraryAndUnmovedByIt) {
    const unsigned kSeeds[] = {0, 1, 2, 11, 1234567890, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (unsigned seed : kSeeds) {
        const std::vector<int> expected = LibraryDraws(seed);
        SeedRand(seed);
        for (int i = 0; i < kDraws; ++i) {
            if (i % 3 == 0) std::srand(seed + 1);
            for (int k = 0; k < i % 5; ++k) (void)std::rand();
            ASSERT_EQ(Rand(), expected[i]) << "seed " << seed << ", draw " << i;
        }
    }
}

}  // namespace
