// Headless harness: the program started in-process with the dummy video driver, the recording
// message box and the virtual clock; frames stepped one by one.
#pragma once
#include <filesystem>
#include <ostream>

#include "engine/app.h"
#include "engine/profile.h"

// A profile parameter prints as its deliverable's name, so a test's name and its failure
// messages read ".../shooter_win480" rather than the record's bytes.
inline void PrintTo(const DisplayProfile& profile, std::ostream* os) { *os << profile.name; }
inline void PrintTo(const DisplayProfile* profile, std::ostream* os) { *os << profile->name; }

namespace harness {

// Virtual clock (10 MHz counter, ms clock at `startMs`), headless platform, the given profile.
// Does not start the program. This is the one way into headless mode: a test or tool program
// calls it before the program starts; nothing in the environment switches it on.
void SetUpHeadless(const DisplayProfile& profile, unsigned startMs = 1000);
// SetUpHeadless, then everything WinMain does before its loop. Returns StartProgram's result.
int StartHeadless(const DisplayProfile& profile = kProfileWin600);
// Advances the virtual clock by one 60th of a second (16 or 17 ms) and runs loop passes until a
// frame has run; false when none ran within `maxPasses` (or the loop ended).
bool StepFrame(int maxPasses = 1000);
// The same with a frame of `ms` milliseconds (a slow machine, or a stall).
bool StepLongFrame(unsigned ms, int maxPasses = 1000);
// Runs loop passes until no message waits; false when WM_QUIT was taken.
bool DrainMessages(int maxPasses = 1000);
// Posts a key-down (or key-up) message as the keyboard would.
void PostKeyDown(int vk, bool repeat = false);
void PostKeyUp(int vk);
// From the title's first frame on, Enter held for one frame: a new game. True when its stage 1 has
// begun.
bool EnterStage1FromTitle();
// Runs loop passes until WM_QUIT; true when it came within maxPasses.
bool RunUntilQuit(int maxPasses = 10000);
// The folder with the generated data beside the built executables.
std::filesystem::path DataDir();

}  // namespace harness
