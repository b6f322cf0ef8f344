// The pictures of a whole game, pinned down: a fixed seed and a fixed script of keys (every fire
// key held through the stages, so shots, explosions and coins are drawn) from the title through
// the three stages and the ending back to the title, with every presented frame folded into one
// running hash. A change to the drawing code that is meant to be invisible must leave the hashes
// as they are; a change that is meant to show must re-record them (the failure prints the values
// to paste). One run has another thread draw from the C library's rand() all through, as the sound
// library's thread does: the game's numbers, and so its frames, must not move.
#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "engine/app.h"
#include "game/coins.h"
#include "game/enemies.h"
#include "game/play_state.h"
#include "game/weapons.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/msgbox.h"
#include "platform/present.h"
#include "platform/winapi.h"
#include "tests/harness/harness.h"

namespace {

// Running hash after the frame that entered each state, and after the whole run.
enum Checkpoint { kStage1, kStage2, kStage3, kEnding, kBackAtTitle, kCheckpoints };
constexpr const char* kCheckpointNames[kCheckpoints] = {"stage 1", "stage 2", "stage 3", "ending", "title again"};

struct Recorded {
    std::uint64_t hash[kCheckpoints];
    int frames;  // presented frames in the whole run
};

struct HashRun {
    const char* name;
    const DisplayProfile* profile;
    int desktopBits;  // the windowed and desktop-depth profiles take the desktop's depth
    int expectedBits;
    Recorded expected;
    bool libraryDrawsBeside;  // a thread draws from the C library's rand() all through the run
};

constexpr int kFire[] = {platform::VK_SHIFT, 'C', platform::VK_CONTROL, 'V', 'B', 'N', 'M'};

// 64-bit FNV-1a over the frame's rows, eight bytes at a time (rows are whole words at both
// depths for the profiles' widths; a tail is folded in byte by byte).
std::uint64_t HashFrame(const platform::Surface& s) {
    constexpr std::uint64_t kPrime = 0x100000001B3ull;
    std::uint64_t h = 0xCBF29CE484222325ull;
    const std::size_t rowBytes = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.bitsPerPixel / 8);
    for (int y = 0; y < s.height; ++y) {
        const std::uint8_t* row = s.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.pitch);
        std::size_t i = 0;
        for (; i + 8 <= rowBytes; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, row + i, 8);
            h = (h ^ w) * kPrime;
        }
        for (; i < rowBytes; ++i) h = (h ^ row[i]) * kPrime;
    }
    return h;
}

std::uint64_t Fold(std::uint64_t running, std::uint64_t frame) {
    return (running ^ frame) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
}

template <typename Record, std::size_t N, typename Pred>
bool Any(const Record (&records)[N], Pred pred) {
    for (const Record& r : records)
        if (pred(r)) return true;
    return false;
}

struct Player {
    std::uint64_t running = 0;
    int frames = 0;
    int steps = 0;
    // Frames that showed what the script is meant to bring on screen.
    int withShots = 0;
    int withExplosions = 0;
    int withCoins = 0;

    // One frame of `ms`; folds the presented frame, if the frame presented one.
    bool Step(unsigned ms) {
        int before = platform::PresentedFrameCount();
        if (!harness::StepLongFrame(ms)) return false;
        ++steps;
        if (platform::PresentedFrameCount() != before) {
            running = Fold(running, HashFrame(*platform::PresentedFrame()));
            ++frames;
            withShots += Any(g_MainShots, [](const PlayerShotRecord& r) { return r.active != 0; });
            withExplosions += Any(g_Enemies, [](const EnemyRecord& r) { return r.active && r.hit; });
            withCoins += Any(g_EnemyCoins, [](const CoinRecord& r) { return r.active != 0; });
        }
        return true;
    }

    // Frames of `ms` until the game is in `state`; the ship weaves left and right meanwhile.
    bool PlayUntil(int state, unsigned ms, int maxFrames, bool steer) {
        for (int i = 0; i < maxFrames; ++i) {
            if (steer && steps % 40 == 0) {
                const bool left = (steps / 40) % 2 == 0;
                harness::PostKeyUp(left ? platform::VK_RIGHT : platform::VK_LEFT);
                harness::PostKeyDown(left ? platform::VK_LEFT : platform::VK_RIGHT);
            }
            if (!Step(ms)) return false;
            if (g_GameState == state) return true;
        }
        return false;
    }
};

std::string Hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016" PRIX64 "ull", v);
    return buf;
}

void PrintTo(const HashRun& run, std::ostream* os) { *os << run.name; }

// Returns once the drawing thread has drawn more than `count` numbers.
void WaitForLibraryDrawsBeyond(const std::atomic<long>& draws, long count) {
    while (draws.load() <= count) std::this_thread::yield();
}

class FrameHash : public testing::TestWithParam<HashRun> {};

TEST_P(FrameHash, WholeGameShowsTheRecordedFrames) {
    const HashRun& run = GetParam();
    std::atomic<long> libraryDraws{0};
    std::jthread drawer;  // stopped and joined also when an assertion ends the test early
    if (run.libraryDrawsBeside) {
        drawer = std::jthread([&libraryDraws](std::stop_token stop) {
            while (!stop.stop_requested()) {
                (void)std::rand();
                ++libraryDraws;
            }
        });
        WaitForLibraryDrawsBeyond(libraryDraws, 0);
    }
    platform::SetVirtualWallTime(1234567890);  // the seed of the start-up and of every stage
    platform::SetDesktopBitsPerPixelForTest(run.desktopBits);
    ASSERT_EQ(harness::StartHeadless(*run.profile), 1);
    ASSERT_EQ(platform::PresentedFrame()->bitsPerPixel, run.expectedBits);

    Player p;
    Recorded got = {};
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(p.Step(17));
    // O: hits cost no lives, so the bosses fall in their forced-defeat windows.
    harness::PostKeyDown('O');
    ASSERT_TRUE(p.PlayUntil(2, 17, 10, false));
    harness::PostKeyUp('O');
    got.hash[kStage1] = p.running;
    for (int key : kFire) harness::PostKeyDown(key);
    // Frames of a tenth of a second: the stage clocks reach the forced defeats in a few thousand.
    ASSERT_TRUE(p.PlayUntil(3, 100, 8000, true)) << "stage 1 never ended";
    got.hash[kStage2] = p.running;
    ASSERT_TRUE(p.PlayUntil(6, 100, 9000, true)) << "stage 2 never ended";
    got.hash[kStage3] = p.running;
    ASSERT_TRUE(p.PlayUntil(4, 100, 9000, true)) << "stage 3 never ended";
    got.hash[kEnding] = p.running;
    for (int key : kFire) harness::PostKeyUp(key);
    harness::PostKeyUp(platform::VK_LEFT);
    harness::PostKeyUp(platform::VK_RIGHT);
    ASSERT_TRUE(p.PlayUntil(1, 100, 1000, false)) << "the ending never ended";
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(p.Step(17));
    got.hash[kBackAtTitle] = p.running;
    got.frames = p.frames;
    if (run.libraryDrawsBeside) {
        // Still drawing at the end of the run.
        WaitForLibraryDrawsBeyond(libraryDraws, libraryDraws.load());
        drawer.request_stop();
        drawer.join();
    }
    for (const auto& box : platform::RecordedBoxes()) ADD_FAILURE() << box.text;
    EXPECT_GT(p.withShots, 100);
    EXPECT_GT(p.withExplosions, 20);
    EXPECT_GT(p.withCoins, 20);

    bool same = got.frames == run.expected.frames;
    for (int c = 0; c < kCheckpoints; ++c) {
        EXPECT_EQ(Hex(got.hash[c]), Hex(run.expected.hash[c])) << "running hash on entering " << kCheckpointNames[c];
        same = same && got.hash[c] == run.expected.hash[c];
    }
    EXPECT_EQ(got.frames, run.expected.frames);
    if (!same) {
        std::string line = "{{";
        for (int c = 0; c < kCheckpoints; ++c) line += (c ? ", " : "") + Hex(got.hash[c]);
        line += "}, " + std::to_string(got.frames) + "}";
        std::printf("%s recorded now: %s\n", run.name, line.c_str());
    }
}

// Recorded on the drawing code before its loops were made fast, each run in a process of its own
// (as ctest runs it: a run after another starts from that one's globals).
constexpr Recorded kFs800Sys16Bit = {{0xC7AB61243D7C52A2ull, 0x8EB4D060AD3587B6ull, 0xDF009D7162F251F9ull,
                                       0xEFD81BB6E55F5030ull, 0xF0B16F923C2A6EB5ull},
                                      2651};
const HashRun kRuns[] = {
    {"fs800_32bit", &kProfileFs800, 32, 32,
     {{0x7BD345C376EC61ECull, 0x5E9BF0D184BE8CF8ull, 0x7B3266CB9CE42E77ull, 0xE9136C5086F00581ull,
       0xFFAFA962420A66CAull},
      2651},
     false},
    {"fs800sys_16bit", &kProfileFs800Sys, 32, 16, kFs800Sys16Bit, false},
    {"fs800sys_16bit_library_draws_beside", &kProfileFs800Sys, 32, 16, kFs800Sys16Bit, true},
};

INSTANTIATE_TEST_SUITE_P(Runs, FrameHash, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<HashRun>& info) { return std::string(info.param.name); });

}  // namespace
