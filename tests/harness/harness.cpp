#include "tests/harness/harness.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/timing.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace harness {
namespace {
int g_frameIndex = 0;
std::string g_runtimeDir;

void RemoveRuntimeDir() {
    std::error_code ec;
    std::filesystem::remove_all(g_runtimeDir, ec);
}

// Test processes run side by side: each gets a runtime folder of its own, so their
// single-instance locks never meet.
void UsePrivateRuntimeDir() {
    if (!g_runtimeDir.empty()) return;
    char tmpl[] = "/tmp/shooter-test-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    g_runtimeDir = tmpl;
    setenv("XDG_RUNTIME_DIR", tmpl, 1);
    std::atexit(RemoveRuntimeDir);
}
}  // namespace

void SetUpHeadless(const DisplayProfile& profile, unsigned startMs) {
    UsePrivateRuntimeDir();
    platform::UseVirtualClock(true);
    platform::SetVirtualCounterFrequency(10000000);
    platform::SetVirtualCounter(static_cast<std::int64_t>(startMs) * 10000);
    platform::SetVirtualMs(startMs);
    platform::InitSystem(true);
    platform::SetProgramDir(DataDir());
    g_Profile = profile;
    // The static initialisation ran on the real clock; run it again on the virtual one.
    StaticInitTiming();
    g_frameIndex = 0;
}

int StartHeadless(const DisplayProfile& profile) {
    SetUpHeadless(profile);
    return StartProgram(10);
}

namespace {

// Runs loop passes until a frame has run, moving the clock on by a millisecond while none is due.
bool RunUntilFrame(int maxPasses) {
    for (int i = 0; i < maxPasses; ++i) {
        LoopPass p = RunLoopPass();
        if (p == kPassFrame) return true;
        if (p == kPassQuit) return false;
        if (p == kPassIdle && platform::PendingMessageCount() == 0) platform::AdvanceVirtualMs(1);
    }
    return false;
}

}  // namespace

bool StepFrame(int maxPasses) {
    // 60 frames per second on a millisecond clock: 16 or 17 ms, 1000 ms every 60 frames.
    unsigned before = static_cast<unsigned>(g_frameIndex * 1000 / 60);
    ++g_frameIndex;
    unsigned after = static_cast<unsigned>(g_frameIndex * 1000 / 60);
    platform::AdvanceVirtualMs(after - before);
    return RunUntilFrame(maxPasses);
}

bool StepLongFrame(unsigned ms, int maxPasses) {
    platform::AdvanceVirtualMs(ms);
    return RunUntilFrame(maxPasses);
}

bool DrainMessages(int maxPasses) {
    for (int i = 0; i < maxPasses && platform::PendingMessageCount() > 0; ++i) {
        if (RunLoopPass() == kPassQuit) return false;
    }
    return true;
}

bool EnterStage1FromTitle() {
    if (!StepFrame()) return false;  // the title
    PostKeyDown(platform::VK_RETURN);
    if (!StepFrame()) return false;
    PostKeyUp(platform::VK_RETURN);
    DrainMessages();
    return g_GameState == 2;
}

void PostKeyDown(int vk, bool repeat) {
    platform::LPARAM lp = 1;
    if (repeat) lp |= platform::LPARAM(1) << 30;
    platform::PostMsg(platform::WM_KEYDOWN, static_cast<platform::WPARAM>(vk), lp);
}

void PostKeyUp(int vk) {
    platform::PostMsg(platform::WM_KEYUP, static_cast<platform::WPARAM>(vk),
                      1 | (platform::LPARAM(3) << 30));
}

bool RunUntilQuit(int maxPasses) {
    for (int i = 0; i < maxPasses; ++i) {
        if (RunLoopPass() == kPassQuit) return true;
        platform::AdvanceVirtualMs(1);
    }
    return false;
}

std::filesystem::path DataDir() { return std::filesystem::path(GAME_BIN_DIR); }

}  // namespace harness
