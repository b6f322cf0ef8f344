// Single instance across two processes: the second one is refused and asks the first to raise
// its window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app.h"
#include "platform/instance.h"
#include "platform/window.h"
#include "tests/harness/harness.h"

namespace {

// Runs this test program again with only the given test, in the same runtime folder.
int RunSelf(const std::string& filter) {
    pid_t pid = fork();
    if (pid == 0) {
        std::string arg = "--gtest_filter=" + filter;
        execl("/proc/self/exe", "/proc/self/exe", arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("shooter-instance-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        platform::ReleaseInstanceLock();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(SingleInstance, SecondProcessEndsWithZeroAndRaisesTheFirst) {
    ASSERT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    EXPECT_TRUE(std::filesystem::exists(platform::InstanceSocketPath(std::string(kWindowTitle) + ":ElMutex")));
    EXPECT_EQ(RunSelf("SingleInstanceChild.WinMainEndsAtOnce"), 0);
    platform::PollInstanceRequests();
    EXPECT_EQ(platform::InstanceRaiseRequests(), 1);
}

TEST_F(SingleInstance, LockIsFreeAgainAfterRelease) {
    ASSERT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    platform::ReleaseInstanceLock();
    EXPECT_EQ(RunSelf("SingleInstanceChild.FirstInstance"), 0);
}

TEST_F(SingleInstance, StaleSocketOfAnEndedProcessIsTakenOver) {
    // A process that took the lock and ended without removing its socket.
    pid_t pid = fork();
    if (pid == 0) {
        platform::AcquireInstanceLock(std::string(kWindowTitle) + ":ElMutex");
        _exit(0);  // no exit handlers: the socket file stays behind
    }
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1);
}

// Run only as the child of the tests above (skipped in a normal run).
TEST(SingleInstanceChild, WinMainEndsAtOnce) {
    if (!getenv("XDG_RUNTIME_DIR") || std::string(getenv("XDG_RUNTIME_DIR")).find("shooter-instance-") ==
                                          std::string::npos)
        GTEST_SKIP() << "child of SingleInstance only";
    // The refusal comes before anything else is set up; should it not come, don't hang.
    alarm(20);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 10), 0);
    EXPECT_FALSE(platform::HasMainWindow());
    EXPECT_EQ(g_InstanceMutex, 0);
}

TEST(SingleInstanceChild, FirstInstance) {
    if (!getenv("XDG_RUNTIME_DIR") || std::string(getenv("XDG_RUNTIME_DIR")).find("shooter-instance-") ==
                                          std::string::npos)
        GTEST_SKIP() << "child of SingleInstance only";
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1);
}

}  // namespace
