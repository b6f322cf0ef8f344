// Whole-game benchmark: plays the game headless from the first title frame through the three
// stages and the ending back to the title, at the real 60 frames per second on the virtual clock,
// once with no fire key and once with every fire key held, on each profile given (default fs800,
// fs800_sys and win600). Each play is a child process of its own, so every play starts the program
// from its load-time globals. Prints one table row per run, then the frames that allocated; its
// progress goes to stderr.
//
// Every run is played several times (kPlays) with the same seed and keys, so each frame does the
// same work in every play; a frame's time is the least of its plays. The plays of a profile's two
// runs take turns, so the plays of one run lie a minute apart: a hiccup or a busy spell of a shared
// machine seldom hits the same frame in every play, and the busiest frame is the game's own and not
// the machine's. The worst single play's busiest frame is shown beside it.
//
// Times are CPU time of the main thread. "c" is one memcpy of the profile's back buffer, timed in
// the same run, so the figures compare across machines and loads. The music is real: the mixer
// runs without a device and the benchmark renders one frame's worth of sound (735 samples) after
// every frame, on the main thread, where the device's thread would; that time is shown apart
// (mix) and is in neither the frame times nor the speed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/app.h"
#include "engine/display.h"
#include "engine/profile.h"
#include "game/play_state.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/resources.h"
#include "platform/winapi.h"
#include "tests/harness/alloc_count.h"
#include "tests/harness/cpu_time.h"
#include "tests/harness/harness.h"

namespace {

constexpr int kMaxFrames = 200000;  // about 55 minutes of play; a whole game is far shorter
// Plays of the run without fire and of the run with every fire key held: the first is the longer
// game by far (its bosses leave only when their time is up).
constexpr int kPlays[2] = {3, 5};
constexpr int kMostPlays = 5;
constexpr int kMixSamplesPerFrame = platform::kMixRate / 60;
constexpr int kCopyEvery = 256;     // frames between two samples of the copy time
constexpr int kCopiesPerSample = 4;
constexpr int kListed = 12;         // kinds of allocating frames listed per run
constexpr int kFireKeys[] = {platform::VK_SHIFT, 'C', platform::VK_CONTROL, 'V', 'B', 'N', 'M'};

struct FrameAt {
    int state;
    int stateFrame;  // 1 on the first frame of the state
};

// One frame of a play: where it is, the CPU time of its loop pass and of the sound rendered after
// it, and whether the pass allocated.
struct FrameRecord {
    FrameAt at;
    float us;
    float mixUs;
    bool allocates;
};

// Allocating frames of one kind: the same number of allocations each.
struct AllocFrames {
    long count;
    int frames;
    FrameAt first;
    FrameAt last;
};

// What a child sends back through its pipe: plain data only, followed by its frames' records.
struct RunResult {
    bool ok;
    char error[96];
    int frames;
    double startupMs;
    long startupFaults;  // minor page faults of the start-up
    double copyUs;
    double speed;
    long allocs;  // by the frames' loop passes
    int allocFrames;
    AllocFrames listed[kListed];
    int listedCount;
    long mixAllocs;  // by the sound rendered after them
    int mixAllocFrames;
    FrameAt firstMixAlloc;
};

// The figures of a run, from the least time of each frame over its plays.
struct Summary {
    double copyUs;
    double medianUs;
    double p99Us;
    double busiestUs;
    FrameAt busiest;
    double quietBusiestUs;  // the busiest gameplay frame that allocates nothing
    FrameAt quietBusiest;
    double worstPlayBusiestUs;  // the busiest gameplay frame of the worst single play
    double mixMedianUs;
    double speed;  // the median play's
};

// Per-frame records, static: the benchmark itself allocates nothing while it plays. A child fills
// g_frames; the parent reads each play into it and takes it into its run's g_runs records, which
// keep each frame's least times over the plays.
FrameRecord g_frames[kMaxFrames];
FrameRecord g_runs[2][kMaxFrames];  // [fire]
float g_sorted[kMaxFrames];
float g_copyUs[kMaxFrames / kCopyEvery * kCopiesPerSample + 64];
int g_copySamples = 0;
std::int16_t g_mix[2 * kMixSamplesPerFrame];
unsigned char g_copyTarget[800 * 600 * 4];

double CpuUs() { return harness::CpuSeconds() * 1e6; }

long MinorFaults() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

double WallUs() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* ShortName(const DisplayProfile& p) { return p.name + std::strlen("shooter_"); }

// Progress on stderr, a line per child run, so a long benchmark shows where it is; the table
// goes to stdout alone.
const double g_benchStartUs = WallUs();

void Progress(const DisplayProfile& profile, const char* what, int k, int n) {
    const int s = static_cast<int>((WallUs() - g_benchStartUs) / 1e6);
    std::fprintf(stderr, "bench: %s %s %d of %d, %d min %02d s\n", ShortName(profile), what, k, n,
                 s / 60, s % 60);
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

// The value below which `fraction` of the `count` values in g_sorted lie (nearest rank).
double SortedQuantile(int count, double fraction) {
    if (count <= 0) return 0.0;
    int k = std::min(count - 1, static_cast<int>(fraction * count));
    std::nth_element(g_sorted, g_sorted + k, g_sorted + count);
    return g_sorted[k];
}

double Quantile(const float* values, int count, double fraction) {
    std::copy(values, values + count, g_sorted);
    return SortedQuantile(count, fraction);
}

// The same of one field of frame records.
double Quantile(const FrameRecord* frames, float FrameRecord::*field, int count, double fraction) {
    for (int i = 0; i < count; ++i) g_sorted[i] = frames[i].*field;
    return SortedQuantile(count, fraction);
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
    const long startFaults = MinorFaults();
    const double startWall = WallUs();
    // The seed of the start-up and of every stage: every play of a run is the same game.
    platform::SetVirtualWallTime(1234567890);
    RegisterGameResources();
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    if (harness::StartHeadless(profile) != 1) return Fail(r, "the program did not start");
    if (!harness::StepFrame()) return Fail(r, "no first title frame");
    r->startupMs = (WallUs() - startWall) / 1000.0;
    r->startupFaults = MinorFaults() - startFaults;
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
        g_frames[n] = {{state, stateFrame}, static_cast<float>(cpu1 - cpu0), static_cast<float>(cpu2 - cpu1),
                       allocs1 != allocs0};
        if (allocs1 != allocs0) {
            r->allocs += allocs1 - allocs0;
            ++r->allocFrames;
            NoteAllocatingFrame(r, g_frames[n].at, allocs1 - allocs0);
        }
        if (allocs2 != allocs1) {
            if (r->mixAllocFrames == 0) r->firstMixAlloc = g_frames[n].at;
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
    r->speed = r->frames * (1e6 / 60.0) / loopWallUs;
    r->ok = true;
}

struct Run {
    const DisplayProfile* profile;
    bool fire;
    bool whole;
};

// `size` bytes through pipe end `fd` with `call` (read or write), however many calls that takes.
template <typename Call, typename Byte>
bool Whole(Call call, int fd, Byte* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = call(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Plays in a child process of its own and reads the result back; a whole game's frames go to
// g_frames.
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
        const std::size_t n = run.whole && mine.ok ? static_cast<std::size_t>(mine.frames) : 0;
        bool written = Whole(write, fds[1], reinterpret_cast<const char*>(&mine), sizeof mine) &&
                       Whole(write, fds[1], reinterpret_cast<const char*>(g_frames), n * sizeof(FrameRecord));
        close(fds[1]);
        std::exit(written ? 0 : 1);
    }
    close(fds[1]);
    bool got = child > 0 && Whole(read, fds[0], reinterpret_cast<char*>(&r), sizeof r);
    if (got && run.whole && r.ok) {
        const std::size_t n = static_cast<std::size_t>(std::clamp(r.frames, 0, kMaxFrames));
        got = Whole(read, fds[0], reinterpret_cast<char*>(g_frames), n * sizeof(FrameRecord));
    }
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (!got) {
        r = RunResult{};
        std::snprintf(r.error, sizeof r.error, "the run stopped (status %d)", status);
    }
    return r;
}

// The busiest gameplay frame, optionally only of those that allocate nothing.
double Busiest(const FrameRecord* frames, int count, bool quietOnly, FrameAt* where) {
    double busiest = 0.0;
    for (int i = 0; i < count; ++i) {
        const FrameRecord& f = frames[i];
        if (!IsGameplay(f.at.state) || (quietOnly && f.allocates) || f.us <= busiest) continue;
        busiest = f.us;
        if (where) *where = f.at;
    }
    return busiest;
}

// The figures of a run from its records; `c` is the copy time of the profile's plays.
void Summarise(int slot, const RunResult& r, double c, const float* speed, double worstPlayBusiestUs, Summary* s) {
    const FrameRecord* frames = g_runs[slot];
    *s = Summary{};
    s->copyUs = c;
    s->speed = Quantile(speed, kPlays[slot], 0.5);
    s->medianUs = Quantile(frames, &FrameRecord::us, r.frames, 0.5);
    s->p99Us = Quantile(frames, &FrameRecord::us, r.frames, 0.99);
    s->mixMedianUs = Quantile(frames, &FrameRecord::mixUs, r.frames, 0.5);
    s->busiestUs = Busiest(frames, r.frames, false, &s->busiest);
    s->quietBusiestUs = Busiest(frames, r.frames, true, &s->quietBusiest);
    s->worstPlayBusiestUs = worstPlayBusiestUs;
}

// Plays a profile's two runs, no fire and all fire, taking turns.
void PlayProfile(const DisplayProfile& profile, RunResult* results, Summary* summaries) {
    float copyUs[2 * kMostPlays];
    int copies = 0;
    float speed[2][kMostPlays];
    double worst[2] = {0.0, 0.0};
    int done = 0;
    for (int play = 0; play < kMostPlays; ++play) {
        for (int slot = 0; slot < 2; ++slot) {
            RunResult& result = results[slot];
            if (play >= kPlays[slot] || (play > 0 && !result.ok)) continue;
            Progress(profile, "play", ++done, kPlays[0] + kPlays[1]);
            const RunResult r = RunInChild({&profile, slot == 1, true});
            if (!r.ok) {
                result = r;
                continue;
            }
            FrameRecord* run = g_runs[slot];
            if (play == 0) {
                result = r;
                std::copy(g_frames, g_frames + r.frames, run);
            } else {
                bool same = r.frames == result.frames;
                for (int i = 0; same && i < r.frames; ++i)
                    same = g_frames[i].at.state == run[i].at.state &&
                           g_frames[i].at.stateFrame == run[i].at.stateFrame;
                if (!same) {
                    result.ok = false;
                    std::snprintf(result.error, sizeof result.error, "play %d took another course than play 1",
                                  play + 1);
                    continue;
                }
                for (int i = 0; i < r.frames; ++i) {
                    run[i].us = std::min(run[i].us, g_frames[i].us);
                    run[i].mixUs = std::min(run[i].mixUs, g_frames[i].mixUs);
                }
            }
            copyUs[copies++] = static_cast<float>(r.copyUs);
            speed[slot][play] = static_cast<float>(r.speed);
            worst[slot] = std::max(worst[slot], Busiest(g_frames, r.frames, false, nullptr));
        }
    }
    // One copy time for both runs: their plays took turns, so it is timed over the same minutes.
    const double c = Quantile(copyUs, copies, 0.5);
    for (int slot = 0; slot < 2; ++slot)
        if (results[slot].ok) Summarise(slot, results[slot], c, speed[slot], worst[slot], &summaries[slot]);
}

// The start-up: the median time and page faults of a few runs that stop at the first title
// frame; both 0 when one fails.
struct Startup {
    double ms;
    double faults;
};

Startup MedianStartup(const DisplayProfile& profile) {
    constexpr int kStarts = 7;
    float ms[kStarts];
    float faults[kStarts];
    for (int i = 0; i < kStarts; ++i) {
        Progress(profile, "start-up", i + 1, kStarts);
        RunResult r = RunInChild({&profile, false, false});
        if (!r.ok) return {};
        ms[i] = static_cast<float>(r.startupMs);
        faults[i] = static_cast<float>(r.startupFaults);
    }
    return {Quantile(ms, kStarts, 0.5), Quantile(faults, kStarts, 0.5)};
}

const char* FireName(bool fire) { return fire ? "all" : "none"; }

// "stage 3 #812": the state and the frame within it.
const char* Where(const FrameAt& at) {
    static char text[32];
    std::snprintf(text, sizeof text, "%s #%d", StateName(at.state), at.stateFrame);
    return text;
}

void PrintHeader() {
    std::printf(
        "Whole game headless at 60 fps, each run played alike %d (no fire) or %d times (all fire), a profile's two\n"
        "runs taking turns; a frame's time is the least of its plays.\n"
        "Times: CPU time of the main thread per frame, in us and in c = one memcpy of the back buffer, timed in\n"
        "the same run. busiest: the busiest gameplay frame (stage 1, 2, 3) and where it is (state, frame within\n"
        "it); 1 play: the busiest gameplay frame of the worst single play, hiccups of a busy machine included.\n"
        "allocs: heap allocations of the frames after the first title frame. speed: game time / time in the\n"
        "loop (median play). startup: entry to the end of the first title frame, median of 7 starts: wall time\n"
        "and minor page faults of the process. mix: CPU time per frame of the sound the device thread would\n"
        "render.\n\n",
        kPlays[0], kPlays[1]);
    std::printf("%-9s %-4s %6s %5s | %-11s | %-11s | %-31s | %-6s | %-20s | %5s | %-14s | %5s\n", "", "", "", "",
                "median", "p99", "busiest", "1 play", "allocations", "", "startup", "");
    std::printf("%-9s %-4s %6s %5s | %5s %5s | %5s %5s | %6s %6s %-17s | %6s | %6s %6s %6s | %5s | %7s %6s | %5s\n",
                "profile", "fire", "frames", "c us", "us", "c", "us", "c", "us", "c", "where", "c", "total", "frames",
                "/frame", "speed", "time", "faults", "mix us");
}

void PrintRow(const Run& run, const RunResult& r, const Summary& s, const Startup& startup) {
    std::printf("%-9s %-4s ", ShortName(*run.profile), FireName(run.fire));
    if (!r.ok) {
        std::printf("FAILED: %s\n", r.error);
        return;
    }
    const double c = s.copyUs;
    std::printf("%6d %5.1f | %5.0f %5.1f | %5.0f %5.1f | %6.0f %6.1f %-17s | ", r.frames, c, s.medianUs,
                s.medianUs / c, s.p99Us, s.p99Us / c, s.busiestUs, s.busiestUs / c, Where(s.busiest));
    std::printf("%6.1f | %6ld %6d %6.2f | %4.1fx | %4.0f ms %6.0f | %5.0f\n", s.worstPlayBusiestUs / c, r.allocs,
                r.allocFrames, static_cast<double>(r.allocs) / r.frames, s.speed, startup.ms, startup.faults,
                s.mixMedianUs);
}

void PrintDetails(const Run& run, const RunResult& r, const Summary& s) {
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
    if (s.quietBusiest.state != s.busiest.state || s.quietBusiest.stateFrame != s.busiest.stateFrame)
        std::printf("%s/%s: busiest gameplay frame that allocates nothing: %s, %.0f us = %.1f c\n", name,
                    FireName(run.fire), Where(s.quietBusiest), s.quietBusiestUs, s.quietBusiestUs / s.copyUs);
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
        for (int p = 0; p < profileCount; ++p) {
            const Startup startup = MedianStartup(*profiles[p]);
            std::printf("%-10s start-up %4.0f ms, %6.0f page faults (median of 7)\n", ShortName(*profiles[p]), startup.ms,
                        startup.faults);
        }
        return 0;
    }
    PrintHeader();
    Run runs[12];
    RunResult results[12];
    Summary summaries[12];
    int count = 0;
    for (int p = 0; p < profileCount; ++p) {
        const Startup startup = MedianStartup(*profiles[p]);
        PlayProfile(*profiles[p], &results[count], &summaries[count]);
        for (bool fire : {false, true}) {
            runs[count] = {profiles[p], fire, true};
            PrintRow(runs[count], results[count], summaries[count], startup);
            std::fflush(stdout);
            ++count;
        }
    }
    std::printf("\n");
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        PrintDetails(runs[i], results[i], summaries[i]);
        failed = failed || !results[i].ok;
    }
    return failed ? 1 : 0;
}
