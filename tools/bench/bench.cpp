// Whole-game benchmark: plays the game headless from the first title frame through the three
// stages and the ending back to the title, at the real 60 frames per second on the virtual clock,
// once with no fire key and once with every fire key held, on each profile given (default fs800,
// fs800_sys and win600). Each run is a child process of its own, so every run starts the program
// from its load-time globals. Prints one table row per run, then the frames that allocated.
//
// Times are CPU time of the main thread. "c" is one memcpy of the profile's back buffer, timed in
// the same run, so the figures compare across machines and loads. The music is real: the mixer
// runs without a device and the benchmark renders one frame's worth of sound (735 samples) after
// every frame, on the main thread, where the device's thread would; that time is shown apart
// (mix) and is in neither the frame times nor the speed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/app.h"
#include "engine/display.h"
#include "engine/profile.h"
#include "game/play_state.h"
#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/winapi.h"
#include "tests/harness/alloc_count.h"
#include "tests/harness/harness.h"

namespace {

constexpr int kMaxFrames = 200000;  // about 55 minutes of play; a whole game is far shorter
constexpr int kMixSamplesPerFrame = platform::kMixRate / 60;
constexpr int kCopyEvery = 256;     // frames between two samples of the copy time
constexpr int kCopiesPerSample = 4;
constexpr int kListed = 12;         // kinds of allocating frames listed per run
constexpr int kFireKeys[] = {platform::VK_SHIFT, 'C', platform::VK_CONTROL, 'V', 'B', 'N', 'M'};

struct FrameAt {
    int state;
    int stateFrame;  // 1 on the first frame of the state
};

// Allocating frames of one kind: the same number of allocations each.
struct AllocFrames {
    long count;
    int frames;
    FrameAt first;
    FrameAt last;
};

// What a child sends back through its pipe: plain data only.
struct RunResult {
    bool ok;
    char error[96];
    int frames;
    double startupMs;
    double copyUs;
    double medianUs;
    double p99Us;
    double busiestUs;
    FrameAt busiest;
    double quietBusiestUs;  // the busiest gameplay frame that allocates nothing
    FrameAt quietBusiest;
    double steadyBusiestUs;  // the busiest median of five gameplay frames in a row
    FrameAt steadyBusiest;
    double mixMedianUs;
    double speed;
    long allocs;  // by the frames' loop passes
    int allocFrames;
    AllocFrames listed[kListed];
    int listedCount;
    long mixAllocs;  // by the sound rendered after them
    int mixAllocFrames;
    FrameAt firstMixAlloc;
};

// Per-frame records, static: the benchmark itself allocates nothing while it plays.
float g_frameUs[kMaxFrames];
float g_mixUs[kMaxFrames];
FrameAt g_frameAt[kMaxFrames];
bool g_frameAllocates[kMaxFrames];
float g_sorted[kMaxFrames];
float g_copyUs[kMaxFrames / kCopyEvery * kCopiesPerSample + 64];
int g_copySamples = 0;
std::int16_t g_mix[2 * kMixSamplesPerFrame];
unsigned char g_copyTarget[800 * 600 * 4];

double CpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double WallUs() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* StateName(int state) {
    switch (state) {
        case 1: return "title";
        case 2: return "stage 1";
        case 3: return "stage 2";
        case 6: return "stage 3";
        case 4: return "ending";
        default: return "state ?";
    }
}

bool IsGameplay(int state) { return state == 2 || state == 3 || state == 6; }

void SampleCopies(int count) {
    const platform::Surface* back = g_BackBuffer;
    if (!back) return;
    std::size_t bytes = std::min(back->pixels.size(), sizeof g_copyTarget);
    for (int i = 0; i < count && g_copySamples < static_cast<int>(std::size(g_copyUs)); ++i) {
        double t0 = CpuUs();
        std::memcpy(g_copyTarget, back->pixels.data(), bytes);
        g_copyUs[g_copySamples++] = static_cast<float>(CpuUs() - t0);
    }
    // Keep the copies from being optimised away.
    asm volatile("" : : "r"(g_copyTarget) : "memory");
}

// The value below which `fraction` of the values lie (nearest rank).
double Quantile(const float* values, int count, double fraction) {
    if (count <= 0) return 0.0;
    std::copy(values, values + count, g_sorted);
    int k = std::min(count - 1, static_cast<int>(fraction * count));
    std::nth_element(g_sorted, g_sorted + k, g_sorted + count);
    return g_sorted[k];
}

void NoteAllocatingFrame(RunResult* r, const FrameAt& at, long count) {
    for (int i = 0; i < r->listedCount; ++i) {
        if (r->listed[i].count == count) {
            ++r->listed[i].frames;
            r->listed[i].last = at;
            return;
        }
    }
    if (r->listedCount < kListed) r->listed[r->listedCount++] = {count, 1, at, at};
}

void Fail(RunResult* r, const char* what) {
    r->ok = false;
    std::snprintf(r->error, sizeof r->error, "%s (frame %d, state %d)", what, r->frames, g_GameState);
}

// Starts the program and runs its first title frame; with `whole`, plays the game on from there.
void Play(const DisplayProfile& profile, bool fire, bool whole, RunResult* r) {
    alloc_count::CountThisThread();
    const double startWall = WallUs();
    RegisterGameResources();
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    if (harness::StartHeadless(profile) != 1) return Fail(r, "the program did not start");
    if (!harness::StepFrame()) return Fail(r, "no first title frame");
    r->startupMs = (WallUs() - startWall) / 1000.0;
    r->ok = true;
    if (!whole) return;
    r->ok = false;
    SampleCopies(64);

    // O: a game in which hits cost no lives, so every run reaches the ending the same way.
    harness::PostKeyDown('O');
    bool fireHeld = false;
    bool ending = false;
    int previousState = -1;
    int stateFrame = 0;
    double loopWallUs = 0.0;
    for (;;) {
        if (r->frames >= kMaxFrames) return Fail(r, "the game did not end");
        const int state = g_GameState;
        stateFrame = state == previousState ? stateFrame + 1 : 1;
        previousState = state;
        const long allocs0 = alloc_count::Count();
        const double wall0 = WallUs();
        const double cpu0 = CpuUs();
        const bool ran = harness::StepFrame();
        const double cpu1 = CpuUs();
        loopWallUs += WallUs() - wall0;
        const long allocs1 = alloc_count::Count();
        platform::RenderAudio(g_mix, kMixSamplesPerFrame);
        const double cpu2 = CpuUs();
        const long allocs2 = alloc_count::Count();
        if (!ran) return Fail(r, "no frame ran");

        const int n = r->frames++;
        g_frameUs[n] = static_cast<float>(cpu1 - cpu0);
        g_mixUs[n] = static_cast<float>(cpu2 - cpu1);
        g_frameAt[n] = {state, stateFrame};
        g_frameAllocates[n] = allocs1 != allocs0;
        if (allocs1 != allocs0) {
            r->allocs += allocs1 - allocs0;
            ++r->allocFrames;
            NoteAllocatingFrame(r, g_frameAt[n], allocs1 - allocs0);
        }
        if (allocs2 != allocs1) {
            if (r->mixAllocFrames == 0) r->firstMixAlloc = g_frameAt[n];
            r->mixAllocs += allocs2 - allocs1;
            ++r->mixAllocFrames;
        }
        if (n % kCopyEvery == 0) SampleCopies(kCopiesPerSample);

        if (g_GameState == 2 && !fireHeld) {
            harness::PostKeyUp('O');
            if (fire)
                for (int key : kFireKeys) harness::PostKeyDown(key);
            fireHeld = true;
        }
        if (g_GameState == 4) ending = true;
        if (ending && g_GameState == 1) break;
    }

    r->copyUs = Quantile(g_copyUs, g_copySamples, 0.5);
    r->medianUs = Quantile(g_frameUs, r->frames, 0.5);
    r->p99Us = Quantile(g_frameUs, r->frames, 0.99);
    r->mixMedianUs = Quantile(g_mixUs, r->frames, 0.5);
    for (int i = 0; i < r->frames; ++i) {
        if (!IsGameplay(g_frameAt[i].state)) continue;
        if (g_frameUs[i] > r->busiestUs) {
            r->busiestUs = g_frameUs[i];
            r->busiest = g_frameAt[i];
        }
        if (!g_frameAllocates[i] && g_frameUs[i] > r->quietBusiestUs) {
            r->quietBusiestUs = g_frameUs[i];
            r->quietBusiest = g_frameAt[i];
        }
    }
    for (int i = 2; i + 2 < r->frames; ++i) {
        if (!IsGameplay(g_frameAt[i].state)) continue;
        float window[5];
        std::copy(g_frameUs + i - 2, g_frameUs + i + 3, window);
        std::nth_element(window, window + 2, window + 5);
        if (window[2] > r->steadyBusiestUs) {
            r->steadyBusiestUs = window[2];
            r->steadyBusiest = g_frameAt[i];
        }
    }
    r->speed = r->frames * (1e6 / 60.0) / loopWallUs;
    r->ok = true;
}

struct Run {
    const DisplayProfile* profile;
    bool fire;
    bool whole;
};

// Runs in a child process of its own and reads the result back.
RunResult RunInChild(const Run& run) {
    RunResult r{};
    int fds[2];
    if (pipe(fds) != 0) {
        std::snprintf(r.error, sizeof r.error, "no pipe");
        return r;
    }
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        RunResult mine{};
        Play(*run.profile, run.fire, run.whole, &mine);
        ssize_t written = write(fds[1], &mine, sizeof mine);
        close(fds[1]);
        std::exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    std::size_t got = 0;
    while (child > 0 && got < sizeof r) {
        ssize_t n = read(fds[0], reinterpret_cast<char*>(&r) + got, sizeof r - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (got != sizeof r) {
        r = RunResult{};
        std::snprintf(r.error, sizeof r.error, "the run stopped (status %d)", status);
    }
    return r;
}

// The median start-up of a few runs that stop at the first title frame; 0 when one fails.
double MedianStartupMs(const DisplayProfile& profile) {
    constexpr int kStarts = 7;
    float ms[kStarts];
    for (int i = 0; i < kStarts; ++i) {
        RunResult r = RunInChild({&profile, false, false});
        if (!r.ok) return 0.0;
        ms[i] = static_cast<float>(r.startupMs);
    }
    return Quantile(ms, kStarts, 0.5);
}

const char* ShortName(const DisplayProfile& p) { return p.name + std::strlen("shooter_"); }

const char* FireName(bool fire) { return fire ? "all" : "none"; }

// "stage 3 #812": the state and the frame within it.
const char* Where(const FrameAt& at) {
    static char text[32];
    std::snprintf(text, sizeof text, "%s #%d", StateName(at.state), at.stateFrame);
    return text;
}

void PrintHeader() {
    std::printf(
        "Whole game headless at 60 fps. Times: CPU time of the main thread per frame, in us and in c = one\n"
        "memcpy of the back buffer, timed in the same run. busiest: the busiest gameplay frame (stage 1, 2, 3)\n"
        "and where it is (state, frame within it); steady: the busiest median of 5 gameplay frames in a row,\n"
        "which a lone hiccup of a busy machine does not reach. allocs: heap allocations of the frames after\n"
        "the first title frame. speed: game time / time in the loop. startup: entry to the end of the first\n"
        "title frame, median of 7 starts. mix: CPU time per frame of the sound the device thread would render.\n\n");
    std::printf("%-9s %-4s %6s %5s | %-11s | %-11s | %-31s | %-26s | %-20s | %5s | %7s | %5s\n", "", "", "", "",
                "median", "p99", "busiest", "steady", "allocations", "", "", "");
    std::printf("%-9s %-4s %6s %5s | %5s %5s | %5s %5s | %6s %6s %-17s | %6s %-19s | %6s %6s %6s | %5s | %7s | %5s\n",
                "profile", "fire", "frames", "c us", "us", "c", "us", "c", "us", "c", "where", "c", "where", "total",
                "frames", "/frame", "speed", "startup", "mix us");
}

void PrintRow(const Run& run, const RunResult& r, double startupMs) {
    std::printf("%-9s %-4s ", ShortName(*run.profile), FireName(run.fire));
    if (!r.ok) {
        std::printf("FAILED: %s\n", r.error);
        return;
    }
    std::printf("%6d %5.1f | %5.0f %5.1f | %5.0f %5.1f | %6.0f %6.1f %-17s | ", r.frames, r.copyUs, r.medianUs,
                r.medianUs / r.copyUs, r.p99Us, r.p99Us / r.copyUs, r.busiestUs, r.busiestUs / r.copyUs,
                Where(r.busiest));
    std::printf("%6.1f %-19s | %6ld %6d %6.2f | %4.1fx | %4.0f ms | %5.0f\n", r.steadyBusiestUs / r.copyUs,
                Where(r.steadyBusiest), r.allocs, r.allocFrames, static_cast<double>(r.allocs) / r.frames, r.speed,
                startupMs, r.mixMedianUs);
}

void PrintDetails(const Run& run, const RunResult& r) {
    if (!r.ok) return;
    const char* name = ShortName(*run.profile);
    if (r.allocFrames > 0) {
        std::printf("%s/%s: %d frame(s) allocate:", name, FireName(run.fire), r.allocFrames);
        for (int i = 0; i < r.listedCount; ++i) {
            const AllocFrames& k = r.listed[i];
            std::printf("%s %ld at %s", i ? ";" : "", k.count, Where(k.first));
            if (k.frames > 1) std::printf(" and in %d more frames to %s", k.frames - 1, Where(k.last));
        }
        std::printf("%s\n", r.listedCount == kListed ? "; ..." : "");
    }
    if (r.quietBusiest.state != r.busiest.state || r.quietBusiest.stateFrame != r.busiest.stateFrame)
        std::printf("%s/%s: busiest gameplay frame that allocates nothing: %s, %.0f us = %.1f c\n", name,
                    FireName(run.fire), Where(r.quietBusiest), r.quietBusiestUs, r.quietBusiestUs / r.copyUs);
    if (r.mixAllocs > 0)
        std::printf("%s/%s: the mix allocates %ld times in %d frames, from %s on\n", name, FireName(run.fire),
                    r.mixAllocs, r.mixAllocFrames, Where(r.firstMixAlloc));
}

}  // namespace

int main(int argc, char** argv) {
    const DisplayProfile* profiles[6] = {&kProfileFs800, &kProfileFs800Sys, &kProfileWin600};
    int profileCount = 3;
    // --startup: only the start-up figure, in a few seconds.
    const bool startupOnly = argc > 1 && std::strcmp(argv[1], "--startup") == 0;
    if (startupOnly) {
        --argc;
        ++argv;
    }
    if (argc > 1) {
        profileCount = 0;
        for (int i = 1; i < argc && profileCount < 6; ++i) {
            const DisplayProfile* found = nullptr;
            for (const DisplayProfile* p : kAllProfiles)
                if (std::strcmp(argv[i], ShortName(*p)) == 0 || std::strcmp(argv[i], p->name) == 0) found = p;
            if (!found) {
                std::fprintf(stderr, "unknown profile %s (one of fs800 fs640 win480 win600 fs800_sys win600_sys)\n",
                             argv[i]);
                return 2;
            }
            profiles[profileCount++] = found;
        }
    }

    if (startupOnly) {
        for (int p = 0; p < profileCount; ++p)
            std::printf("%-10s start-up %4.0f ms (median of 7)\n", ShortName(*profiles[p]), MedianStartupMs(*profiles[p]));
        return 0;
    }
    PrintHeader();
    Run runs[12];
    RunResult results[12];
    int count = 0;
    for (int p = 0; p < profileCount; ++p) {
        const double startupMs = MedianStartupMs(*profiles[p]);
        for (bool fire : {false, true}) {
            runs[count] = {profiles[p], fire, true};
            results[count] = RunInChild(runs[count]);
            PrintRow(runs[count], results[count], startupMs);
            std::fflush(stdout);
            ++count;
        }
    }
    std::printf("\n");
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        PrintDetails(runs[i], results[i]);
        failed = failed || !results[i].ok;
    }
    return failed ? 1 : 0;
}
