// Single instance across processes: the second one is refused and asks the first to raise its
// window; the guard is per display, never hangs on a running instance that takes no calls, and
// keeps its socket only in a folder no other user can touch.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/window.h"
#include "tests/harness/child.h"
#include "tests/harness/harness.h"

namespace fs = std::filesystem;

namespace {

const std::string kLockName = std::string(kWindowTitle) + ":ElMutex";

// Runs this test program again with only the given test, in the same runtime folder. The exit
// status, or -1 when it had not ended within 30 s.
int RunSelf(const std::string& filter) {
    return harness::RunInChild(
        [&] {
            std::string arg = "--gtest_filter=" + filter;
            execl("/proc/self/exe", "/proc/self/exe", arg.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        30);
}

bool IsInside(const fs::path& file, const fs::path& dir) {
    std::string f = file.lexically_normal().string();
    std::string d = (dir / "").lexically_normal().string();
    return f.compare(0, d.size(), d) == 0;
}

// A listener on `path` that never accepts, its backlog full: a running instance that is stopped
// or stuck in a modal box. Returns the descriptors to close.
std::vector<int> PlantDeafListener(const fs::path& path) {
    std::vector<int> fds;
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0) << path;
    EXPECT_EQ(listen(listener, 0), 0);
    fds.push_back(listener);
    for (int i = 0; i < 64; ++i) {
        int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        fds.push_back(c);
        if (connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) break;  // backlog full
    }
    return fds;
}

// Starts a process that takes the lock in the current environment and keeps it until stopped.
pid_t StartLockHolder() {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        char held = platform::AcquireInstanceLock(kLockName) && platform::HoldsInstanceLock() ? 1 : 0;
        ssize_t n = write(ready[1], &held, 1);
        (void)n;
        for (;;) pause();
    }
    close(ready[1]);
    char held = 0;
    EXPECT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 1) << "the holder did not get the lock";
    return pid;
}

void StopLockHolder(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("shooter-instance-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "tmp");
        fs::permissions(dir_, fs::perms::owner_all);
        fs::permissions(dir_ / "tmp", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
        setenv("DISPLAY", ":1", 1);
    }
    void TearDown() override {
        platform::ReleaseInstanceLock();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(SingleInstance, SecondProcessEndsWithZeroAndRaisesTheFirst) {
    ASSERT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    EXPECT_TRUE(fs::exists(platform::InstanceSocketPath(kLockName)));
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
        platform::AcquireInstanceLock(kLockName);
        _exit(0);  // no exit handlers: the socket file stays behind
    }
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1);
}

TEST_F(SingleInstance, GuardIsPerDisplay) {
    pid_t holder = StartLockHolder();
    setenv("DISPLAY", ":2", 1);
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1) << "another display";
    platform::ReleaseInstanceLock();
    setenv("DISPLAY", ":1.0", 1);
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 0) << "the same display, screen 0";
    StopLockHolder(holder);
}

TEST_F(SingleInstance, InstanceThatTakesNoCallsCountsAsRunningAfterAShortWait) {
    std::vector<int> fds = PlantDeafListener(platform::InstanceSocketPath(kLockName));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(harness::RunInChild([] { return AcquireSingleInstance(kWindowTitle); }, 30), 0) << "-1: the start hung";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    for (int fd : fds) close(fd);
}

TEST_F(SingleInstance, LongRuntimeFolderPathKeepsTheGuard) {
    fs::path deep = dir_;
    while (deep.string().size() < 140) deep /= "a-rather-long-folder-name";
    fs::create_directories(deep);
    fs::permissions(deep, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    pid_t holder = StartLockHolder();
    EXPECT_TRUE(IsInside(platform::InstanceSocketPath(kLockName), deep));
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 0);
    StopLockHolder(holder);
}

// Folders another user could have made or can write to. Each is refused; the lock goes to a
// private folder the program makes itself, and what another user put in the refused folder
// decides nothing.
TEST_F(SingleInstance, UnsafeRuntimeFolderIsRefused) {
    const fs::path privateTarget = dir_ / "private-target";
    fs::create_directories(privateTarget);
    fs::permissions(privateTarget, fs::perms::owner_all);
    struct Case {
        const char* what;
        fs::perms perms;
        bool symlink;
        bool otherOwner;
    } cases[] = {
        {"world-writable", fs::perms::all, false, false},
        {"group-writable", fs::perms::owner_all | fs::perms::group_all, false, false},
        {"a symlink to a private folder", fs::perms::owner_all, true, false},
        {"owned by another user", fs::perms::owner_all, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path unsafe = dir_ / ("unsafe-" + std::to_string(n++));
        if (c.symlink) {
            fs::create_directory_symlink(privateTarget, unsafe);
        } else {
            fs::create_directories(unsafe);
            fs::permissions(unsafe, c.perms);
        }
        if (c.otherOwner) {
            if (geteuid() != 0) continue;  // only root can give a folder away
            ASSERT_EQ(chown(unsafe.c_str(), 65534, 65534), 0);
        }
        setenv("XDG_RUNTIME_DIR", unsafe.c_str(), 1);
        const fs::path lockPath = platform::InstanceSocketPath(kLockName);
        EXPECT_FALSE(IsInside(lockPath, unsafe)) << c.what;
        EXPECT_FALSE(IsInside(lockPath, privateTarget)) << c.what;
        EXPECT_TRUE(IsInside(lockPath, dir_ / "tmp")) << c.what << ": " << lockPath;
        // Someone else's listener where the lock would be, in the refused folder.
        std::vector<int> fds = PlantDeafListener(unsafe / lockPath.filename());
        EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1) << c.what;
        EXPECT_TRUE(platform::HoldsInstanceLock()) << c.what;
        platform::ReleaseInstanceLock();
        for (int fd : fds) close(fd);
    }
}

// The private folder under the temp folder is already there, but not ours to trust: the game
// still starts (unguarded, and it says so), and nothing is put in that folder.
TEST_F(SingleInstance, SquattedFallbackFolderNeitherStopsTheGameNorHoldsItsLock) {
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path fallback = dir_ / "tmp" / ("shooter-" + std::to_string(getuid()));
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    struct Case {
        const char* what;
        bool symlink;
        fs::perms perms;
    } cases[] = {
        {"world-writable", false, fs::perms::all},
        {"a symlink", true, fs::perms::owner_all},
    };
    for (const Case& c : cases) {
        fs::remove_all(fallback);
        if (c.symlink) {
            fs::create_directory_symlink(elsewhere, fallback);
        } else {
            fs::create_directories(fallback);
            fs::permissions(fallback, c.perms);
        }
        EXPECT_EQ(platform::InstanceSocketPath(kLockName), "") << c.what;
        testing::internal::CaptureStderr();
        EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("without the single-instance guard"), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(fs::is_empty(fallback)) << c.what;
        EXPECT_TRUE(fs::is_empty(elsewhere)) << c.what;
        platform::ReleaseInstanceLock();
    }
}

TEST_F(SingleInstance, FallbackFolderIsMadePrivate) {
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    const fs::path fallback = dir_ / "tmp" / ("shooter-" + std::to_string(getuid()));
    struct stat st;
    ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(IsInside(platform::InstanceSocketPath(kLockName), fallback));
}

// A running game answers raise requests a few times a second, not on every loop pass.
TEST_F(SingleInstance, RaiseRequestsAreServedNowAndThen) {
    ASSERT_EQ(harness::StartHeadless(), 1);
    harness::DrainMessages();
    ASSERT_TRUE(harness::StepFrame());
    int client = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, platform::InstanceSocketPath(kLockName).c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    for (int pass = 0; pass < 50; ++pass) RunLoopPass();
    EXPECT_EQ(platform::InstanceRaiseRequests(), 0);
    platform::AdvanceVirtualMs(250);
    RunLoopPass();
    EXPECT_EQ(platform::InstanceRaiseRequests(), 1);
    close(client);
}

bool IsChildOfSingleInstance() {
    const char* dir = getenv("XDG_RUNTIME_DIR");
    return dir && std::string(dir).find("shooter-instance-") != std::string::npos;
}

// Run only as the children of the tests above (skipped in a normal run).
TEST(SingleInstanceChild, WinMainEndsAtOnce) {
    if (!IsChildOfSingleInstance()) GTEST_SKIP() << "child of SingleInstance only";
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 10), 0);
    EXPECT_FALSE(platform::HasMainWindow());
    EXPECT_EQ(g_InstanceMutex, 0);
}

TEST(SingleInstanceChild, FirstInstance) {
    if (!IsChildOfSingleInstance()) GTEST_SKIP() << "child of SingleInstance only";
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    EXPECT_TRUE(platform::HoldsInstanceLock());
}

}  // namespace
