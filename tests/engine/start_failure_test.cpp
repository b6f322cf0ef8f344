// A program that cannot open its window says so and ends with a failure status, leaving the
// single-instance lock to the next start; nothing in the environment makes it run unseen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app.h"
#include "platform/instance.h"
#include "tests/harness/child.h"

namespace {

struct Env {
    const char* name;
    // A null value makes the child unset the variable rather than set it, so a display the host
    // itself provides cannot reach a case.
    const char* value;  // nullptr: unset
};

struct NoWindowCase {
    const char* what;
    // Each case names exactly three variables, which the child applies in order before starting
    // the program.
    Env env[3];
};

const NoWindowCase kNoWindowCases[] = {
    {"no display at all", {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}}},
    {"a display nobody serves", {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}}},
    {"an unknown video driver", {{"SDL_VIDEODRIVER", "bogus"}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}}},
    {"the dummy driver", {{"SDL_VIDEODRIVER", "dummy"}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}}},
    {"the offscreen driver", {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}}},
    {"the old headless switch", {{"SHOOTER_HEADLESS", "1"}, {"SDL_VIDEODRIVER", "dummy"}, {"DISPLAY", nullptr}}},
};

class StartWithoutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps concurrent runs of this test apart, while every case of
        // one run shares the directory and its stderr file.
        dir_ = std::filesystem::temp_directory_path() / ("shooter-nowindow-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        // Owner-only access is what the XDG base directory rules ask of a runtime directory.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        // Set in the test process before any child starts, so every child inherits it.
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(StartWithoutWindow, SaysSoOnStderrEndsWithOneAndFreesTheLock) {
    // Computed once from the window title; after each case the file must be gone, whichever way
    // the start failed.
    const std::string lockPath = platform::InstanceSocketPath(std::string(kWindowTitle) + ":ElMutex");
    for (const NoWindowCase& c : kNoWindowCases) {
        const std::filesystem::path errFile = dir_ / "stderr.txt";
        // The lambda runs in a child and its return value becomes status; the message below reads
        // -1 as a child that was still running.
        int status = harness::RunInChild(
            [&] {
                for (const Env& e : c.env) {
                    if (e.value)
                        setenv(e.name, e.value, 1);
                    else
                        unsetenv(e.name);
                }
                // O_TRUNC empties the file for each case, so the check below reads only that
                // case's output; descriptor 2 points at it in the child alone.
                int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(fd, 2);
                return WinMain(nullptr, nullptr, "", 10);
            });
        EXPECT_EQ(status, 1) << c.what << " (-1: still running, unseen)";
        std::stringstream err;
        err << std::ifstream(errFile).rdbuf();
        EXPECT_NE(err.str().find("cannot open the game window"), std::string::npos) << c.what << ": " << err.str();
        EXPECT_FALSE(std::filesystem::exists(lockPath)) << c.what << ": the lock is still held";
    }
}

}  // namespace
