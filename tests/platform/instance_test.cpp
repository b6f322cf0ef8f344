// Single instance across processes: the second start is refused and asks the first to raise its
// window; however many start at once, and whatever a killed game left behind, one game runs; the
// guard is per display, never hangs on a running game that takes no calls, and keeps its files
// only in a folder no other user can touch. SIGTERM ends a game as its close button does.
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/harness/child.h"
#include "tests/harness/harness.h"

namespace fs = std::filesystem;

namespace {

const std::string kLockName = std::string(kWindowTitle) + ":ElMutex";

// Runs this test program again with only the given test, in the same runtime folder. The exit
// status, or -1 when it had not ended within the child's deadline.
int RunSelf(const std::string& filter) {
    return harness::RunInChild([&] {
        std::string arg = "--gtest_filter=" + filter;
        execl("/proc/self/exe", "/proc/self/exe", arg.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
}

bool IsInside(const fs::path& file, const fs::path& dir) {
    std::string f = file.lexically_normal().string();
    std::string d = (dir / "").lexically_normal().string();
    return f.compare(0, d.size(), d) == 0;
}

sockaddr_un AddressOf(const fs::path& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    return addr;
}

// A listener on `path` that never accepts, its backlog full: a running game that is stopped or
// stuck in a modal box. Returns the descriptors to close.
std::vector<int> PlantDeafListener(const fs::path& path) {
    std::vector<int> fds;
    sockaddr_un addr = AddressOf(path);
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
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

// A socket file nobody listens on: what a killed game leaves.
void LeaveDeadSocketFile(const fs::path& path) {
    sockaddr_un addr = AddressOf(path);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0) << path;
    close(fd);
}

// Takes the lock file at `path` the way a game does, on a descriptor of its own. -1 when it is
// held already.
int LockFileAt(const fs::path& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << path;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    close(fd);
    return -1;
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

// Serves the raise requests waiting for this process's game; how many there were.
int ServeRaiseRequests() {
    int before = platform::InstanceRaiseRequests();
    platform::PollInstanceRequests();
    return platform::InstanceRaiseRequests() - before;
}

void StopLockHolder(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// `starts` processes released by one barrier all start at the same moment; each keeps what it got
// until all have answered. Returns how many run a game (-1: a start did not answer in time).
int GamesAfterStartsAtOnce(int starts) {
    int go[2];
    int answers[2];
    int done[2];
    EXPECT_EQ(pipe(go), 0);
    EXPECT_EQ(pipe(answers), 0);
    EXPECT_EQ(pipe(done), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < starts; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            close(done[1]);
            char c;
            while (read(go[0], &c, 1) > 0) {
            }
            char runs = platform::AcquireInstanceLock(kLockName) ? 1 : 0;
            ssize_t n = write(answers[1], &runs, 1);
            (void)n;
            while (read(done[0], &c, 1) > 0) {
            }
            _exit(0);  // as a killed game: nothing cleaned up
        }
        pids.push_back(pid);
    }
    close(go[0]);
    close(answers[1]);
    close(done[0]);
    close(go[1]);  // the barrier: every start is released at once
    int games = 0;
    for (int got = 0; got < starts && games >= 0; ++got) {
        pollfd p{answers[0], POLLIN, 0};
        char runs = 0;
        if (poll(&p, 1, 60000) != 1 || read(answers[0], &runs, 1) != 1) games = -1;
        games += games >= 0 ? runs : 0;
    }
    close(answers[0]);
    close(done[1]);
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    return games;
}

// Sets an environment variable for one test and puts the old value back after it, so that the
// child-only tests below never take a later test's process for a child.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        const char* v = getenv(name);
        had_ = v != nullptr;
        if (had_) old_ = v;
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("shooter-instance-" + std::to_string(getpid()));
        home_ = dir_ / "home";
        fs::create_directories(home_);
        fs::permissions(dir_, fs::perms::owner_all);
        fs::permissions(home_, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        setenv("HOME", home_.c_str(), 1);
        setenv("DISPLAY", ":1", 1);
    }
    void TearDown() override {
        platform::ReleaseInstanceLock();
        fs::remove_all(dir_);
    }
    fs::path Fallback() const { return home_ / ".cache" / "shooter"; }
    ScopedEnv xdg_{"XDG_RUNTIME_DIR"};
    ScopedEnv home_env_{"HOME"};
    ScopedEnv display_{"DISPLAY"};
    fs::path dir_;
    fs::path home_;
};

TEST_F(SingleInstance, SecondProcessEndsWithZeroAndRaisesTheFirst) {
    ASSERT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    EXPECT_TRUE(fs::exists(platform::InstanceSocketPath(kLockName)));
    EXPECT_EQ(RunSelf("SingleInstanceChild.WinMainEndsAtOnce"), 0);
    EXPECT_EQ(ServeRaiseRequests(), 1);
}

TEST_F(SingleInstance, LockIsFreeAgainAfterRelease) {
    ASSERT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    platform::ReleaseInstanceLock();
    EXPECT_FALSE(fs::exists(platform::InstanceSocketPath(kLockName)));
    EXPECT_EQ(RunSelf("SingleInstanceChild.FirstInstance"), 0);
}

// A game killed outright leaves its socket file; the next start runs, and a start after that is
// refused and raises it.
TEST_F(SingleInstance, WhatAKilledGameLeavesStopsNoStart) {
    pid_t pid = fork();
    if (pid == 0) {
        platform::AcquireInstanceLock(kLockName);
        _exit(0);  // no exit handlers: the socket file stays behind
    }
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(fs::exists(platform::InstanceSocketPath(kLockName)));
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    EXPECT_EQ(RunSelf("SingleInstanceChild.WinMainEndsAtOnce"), 0);
    EXPECT_EQ(ServeRaiseRequests(), 1);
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

// A running game that takes no call: it holds the lock but has no socket (it took the lock a
// moment ago, or cannot make one), or its socket takes no more calls (stopped, or in a modal
// box). The start asks again for a short while, then ends as a second instance. Short is counted
// in the start's calls to the game, never timed; the child's deadline only guards against a start
// that never ends.
TEST_F(SingleInstance, GameThatTakesNoCallsCountsAsRunningAfterAShortWait) {
    constexpr int kMostCalls = 150;  // about a second of calls ten milliseconds apart, and some over
    for (bool listening : {false, true}) {
        int lock = LockFileAt(platform::InstanceLockPath(kLockName));
        ASSERT_GE(lock, 0);
        std::vector<int> fds;
        if (listening) fds = PlantDeafListener(platform::InstanceSocketPath(kLockName));
        // The child's exit status is the number of calls the start made (254: that many or more),
        // or 255 when it ran a second game.
        int calls = harness::RunInChild([] {
            const int before = platform::InstanceAsks();
            if (AcquireSingleInstance(kWindowTitle) != 0) return 255;
            return std::min(platform::InstanceAsks() - before, 254);
        });
        EXPECT_TRUE(calls >= 1 && calls <= kMostCalls)
            << "listening " << listening << ": " << calls
            << " calls (-1: the start hung; 255: it ran a game)";
        for (int fd : fds) close(fd);
        fs::remove(platform::InstanceSocketPath(kLockName));
        close(lock);
    }
}

TEST_F(SingleInstance, LongRuntimeFolderPathKeepsTheGuard) {
    fs::path deep = dir_;
    while (deep.string().size() < 140) deep /= "a-rather-long-folder-name";
    fs::create_directories(deep);
    fs::permissions(deep, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    pid_t holder = StartLockHolder();
    EXPECT_TRUE(IsInside(platform::InstanceSocketPath(kLockName), deep));
    ASSERT_EQ(AcquireSingleInstance(kWindowTitle), 0);
    StopLockHolder(holder);
    // The raise request reaches the game through the long path too.
    ASSERT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    EXPECT_EQ(RunSelf("SingleInstanceChild.WinMainEndsAtOnce"), 0);
    EXPECT_EQ(ServeRaiseRequests(), 1);
}

// Folders another user could have made or can write to. Each is refused; the lock goes to a
// private folder the program makes itself, and what another user put in the refused folder (a
// held lock, a listener) decides nothing.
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
        const fs::path lockPath = platform::InstanceLockPath(kLockName);
        const fs::path socketPath = platform::InstanceSocketPath(kLockName);
        EXPECT_TRUE(IsInside(lockPath, Fallback())) << c.what << ": " << lockPath;
        EXPECT_TRUE(IsInside(socketPath, Fallback())) << c.what << ": " << socketPath;
        // Someone else's game where ours would be, in the refused folder.
        int lock = LockFileAt(unsafe / lockPath.filename());
        std::vector<int> fds = PlantDeafListener(unsafe / socketPath.filename());
        EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1) << c.what;
        EXPECT_TRUE(platform::HoldsInstanceLock()) << c.what;
        EXPECT_TRUE(fs::exists(socketPath)) << c.what;
        platform::ReleaseInstanceLock();
        for (int fd : fds) close(fd);
        close(lock);
    }
}

// With no runtime folder, the guard lives in a folder the program makes under the home folder.
TEST_F(SingleInstance, FallbackFolderIsMadePrivateAndKeepsTheGuard) {
    unsetenv("XDG_RUNTIME_DIR");
    pid_t holder = StartLockHolder();
    for (const fs::path& made : {home_ / ".cache", Fallback()}) {
        struct stat st;
        ASSERT_EQ(lstat(made.c_str(), &st), 0) << made;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(IsInside(platform::InstanceLockPath(kLockName), Fallback()));
    EXPECT_TRUE(fs::exists(platform::InstanceSocketPath(kLockName)));
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 0);
    StopLockHolder(holder);
}

// A home folder may be shared between machines: the same display on another machine is another
// game there, so the lock in the home folder is per machine.
TEST_F(SingleInstance, LockInTheHomeFolderIsPerMachine) {
    unsetenv("XDG_RUNTIME_DIR");
    const std::string here = platform::InstanceLockPath(kLockName);
    int status = harness::RunInChild(
        [&] {
            if (unshare(CLONE_NEWUTS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWUTS) != 0) return 2;
            const char other[] = "another-machine";
            if (sethostname(other, sizeof(other) - 1) != 0) return 2;
            return platform::InstanceLockPath(kLockName) != here ? 0 : 1;
        });
    if (status == 2) GTEST_SKIP() << "no namespace of our own to name another machine in";
    EXPECT_EQ(status, 0);
}

// Someone else has taken the fallback folder before the first start (made it, opened it to all,
// or put a link there). The guard stays on: the lock goes to the home folder itself, and nothing
// is put in the taken folder or where it leads.
TEST_F(SingleInstance, TakenFallbackFolderDoesNotSwitchTheGuardOff) {
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    struct Case {
        const char* what;
        bool symlink;
        fs::perms perms;
        bool otherOwner;
    } cases[] = {
        {"world-writable", false, fs::perms::all, false},
        {"group-writable", false, fs::perms::owner_all | fs::perms::group_write, false},
        {"a symlink", true, fs::perms::owner_all, false},
        {"owned by another user", false, fs::perms::owner_all, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(home_ / ".cache");
        fs::create_directories(home_ / ".cache");
        if (c.symlink) {
            fs::create_directory_symlink(elsewhere, Fallback());
        } else {
            fs::create_directories(Fallback());
            fs::permissions(Fallback(), c.perms);
        }
        if (c.otherOwner) {
            if (geteuid() != 0) continue;  // only root can give a folder away
            ASSERT_EQ(chown(Fallback().c_str(), 65534, 65534), 0);
        }
        EXPECT_EQ(fs::path(platform::InstanceLockPath(kLockName)).parent_path(), home_) << c.what;
        pid_t holder = StartLockHolder();
        EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 0) << c.what;
        StopLockHolder(holder);
        EXPECT_TRUE(fs::is_empty(Fallback())) << c.what;
        EXPECT_TRUE(fs::is_empty(elsewhere)) << c.what;
    }
}

// ~/.cache may be a link to a folder elsewhere. The fallback folder is used there only when no
// other user can move it or a folder above it: one who could would rename the running game's
// folder away, and the next start would run a second game. Otherwise the lock goes to the home
// folder, nothing is made where the link leads, and moving things there changes nothing.
constexpr uid_t kOurs = static_cast<uid_t>(-1);

struct CacheLinkCase {
    const char* what;
    uid_t owner;  // of the folder another user may control ("theirs"); kOurs: this user
    mode_t mode;  // of theirs
    const char* below;  // where in theirs ~/.cache leads ("": to theirs itself)
    bool fallbackUsed;
};

void PrintTo(const CacheLinkCase& c, std::ostream* os) { *os << c.what; }

const CacheLinkCase kCacheLinkCases[] = {
    {"another user's folder", 65534, 0755, "", false},
    {"a folder all may write to", kOurs, 0777, "", false},
    {"a folder its group may write to", kOurs, 0770, "", false},
    {"in a folder all may write to", kOurs, 0777, "cache", false},
    {"in another user's sticky folder", 65534, 01777, "cache", false},
    {"in root's sticky folder, as /tmp", 0, 01777, "cache", true},
    {"a private folder of ours", kOurs, 0700, "", true},
};

// Names a case by its words: "another user's folder" -> AnotherUsersFolder.
template <typename Case>
std::string NameByWords(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    bool wordStart = true;
    for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += wordStart ? static_cast<char>(std::toupper(*p)) : *p;
            wordStart = false;
        } else if (*p != '\'') {
            wordStart = true;
        }
    }
    return name;
}

class CacheLink : public SingleInstance, public ::testing::WithParamInterface<CacheLinkCase> {};

TEST_P(CacheLink, FallbackFolderOnlyWhereNoOtherUserCanMoveIt) {
    const CacheLinkCase& c = GetParam();
    if (c.owner != kOurs && geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user or to root";
    }
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path theirs = dir_ / "theirs";
    const fs::path target = *c.below ? theirs / c.below : theirs;
    fs::create_directories(target);
    fs::permissions(target, fs::perms::owner_all);
    if (c.owner != kOurs) {
        ASSERT_EQ(chown(theirs.c_str(), c.owner, c.owner), 0);
    }
    ASSERT_EQ(chmod(theirs.c_str(), c.mode), 0);
    fs::create_directory_symlink(target, home_ / ".cache");

    const fs::path lockDir = fs::path(platform::InstanceLockPath(kLockName)).parent_path();
    EXPECT_EQ(lockDir, c.fallbackUsed ? Fallback() : home_);
    pid_t holder = StartLockHolder();
    if (!c.fallbackUsed) {
        EXPECT_TRUE(fs::is_empty(target));
        // The other user moves all in theirs aside and puts back the folder the link leads to.
        for (const fs::path& entry : std::vector<fs::path>(fs::directory_iterator(theirs), {}))
            fs::rename(entry, entry.string() + "-moved");
        fs::create_directories(target);
    }
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 0) << "a second game runs";
    StopLockHolder(holder);
}

INSTANTIATE_TEST_SUITE_P(Folders, CacheLink, ::testing::ValuesIn(kCacheLinkCases),
                         NameByWords<CacheLinkCase>);

// A home folder another user could move, or one open to others: nothing is made in it, as a stray
// ~/.cache would be. The lock goes to the home folder itself when that is private, and the game
// runs unguarded when it is not.
struct RefusedHomeCase {
    const char* what;
    uid_t owner;      // of the folder home lies in ("theirs"); kOurs: this user
    mode_t mode;      // of theirs
    mode_t homeMode;  // of the home folder, which is ours
    bool guardInHome;
};

void PrintTo(const RefusedHomeCase& c, std::ostream* os) { *os << c.what; }

const RefusedHomeCase kRefusedHomeCases[] = {
    {"a home its group may write to", kOurs, 0700, 0770, false},
    {"a home in a folder its group may write to", kOurs, 0770, 0700, true},
    {"a home in another user's folder", 65534, 0755, 0700, true},
};

class RefusedHome : public SingleInstance, public ::testing::WithParamInterface<RefusedHomeCase> {};

TEST_P(RefusedHome, NothingIsMadeInAHomeAnotherUserCouldMove) {
    const RefusedHomeCase& c = GetParam();
    if (c.owner != kOurs && geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path theirs = dir_ / "theirs";
    const fs::path home = theirs / "home";
    fs::create_directories(home);
    ASSERT_EQ(chmod(home.c_str(), c.homeMode), 0);
    if (c.owner != kOurs) {
        ASSERT_EQ(chown(theirs.c_str(), c.owner, c.owner), 0);
    }
    ASSERT_EQ(chmod(theirs.c_str(), c.mode), 0);
    setenv("HOME", home.c_str(), 1);

    const std::string lockPath = platform::InstanceLockPath(kLockName);
    if (c.guardInHome) {
        EXPECT_EQ(fs::path(lockPath).parent_path(), home);
        pid_t holder = StartLockHolder();
        EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 0) << "a second game runs";
        StopLockHolder(holder);
    } else {
        EXPECT_EQ(lockPath, "");
        testing::internal::CaptureStderr();
        EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(platform::HoldsInstanceLock());
    }
    EXPECT_FALSE(fs::exists(home / ".cache"));
}

INSTANTIATE_TEST_SUITE_P(Folders, RefusedHome, ::testing::ValuesIn(kRefusedHomeCases),
                         NameByWords<RefusedHomeCase>);

// Only where the fallback folder and the home folder itself are both open to others is there no
// private place left: the game still starts, unguarded, and says so.
TEST_F(SingleInstance, NoPrivateFolderAtAllRunsUnguardedAndSaysSo) {
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directories(Fallback());
    fs::permissions(Fallback(), fs::perms::all);
    fs::permissions(home_, fs::perms::all);
    EXPECT_EQ(platform::InstanceSocketPath(kLockName), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(AcquireSingleInstance(kWindowTitle), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("without the single-instance guard"), std::string::npos) << err;
    EXPECT_FALSE(platform::HoldsInstanceLock());
}

// A user the user database knows nothing of: only root can become one.
uid_t UnknownUser() {
    uid_t uid = 54321;
    while (getpwuid(uid)) ++uid;
    return uid;
}

// With no home folder to keep the lock in, the game runs unguarded and says what is wrong with
// it. Without an absolute HOME the home folder is the user database's; a user it has no entry for
// shows what is said when that gives none either.
TEST_F(SingleInstance, NoHomeFolderSaysWhatIsWrong) {
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path missing = dir_ / "missing";
    const fs::path file = dir_ / "file";
    const fs::path openToAll = dir_ / "open-to-all";
    std::ofstream(file) << "not a folder";
    fs::create_directories(openToAll);
    fs::permissions(openToAll, fs::perms::all);
    const std::string noDatabaseHome = ", and the user database gives no home folder for this user";
    const struct {
        const char* home;  // nullptr: HOME not set
        bool unknownUser;
        std::string said;
    } cases[] = {
        {nullptr, true, "HOME is not set" + noDatabaseHome},
        {"", true, "HOME is empty" + noDatabaseHome},
        {"home", true, "HOME (home) is not an absolute path" + noDatabaseHome},
        {missing.c_str(), false,
         "the home folder " + missing.string() + " (from HOME) cannot be opened: No such file or directory"},
        {file.c_str(), false,
         "the home folder " + file.string() + " (from HOME) cannot be opened: Not a directory"},
        {openToAll.c_str(), false, openToAll.string() + " is not a private folder of this user"},
    };
    const fs::path said = dir_ / "said";
    for (const auto& c : cases) {
        if (c.unknownUser && geteuid() != 0) continue;  // only root can become another user
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        const uid_t user = c.unknownUser ? UnknownUser() : getuid();
        int status = harness::RunInChild([&] {
            int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) return 2;
            if (user != getuid() && (setgid(user) != 0 || setuid(user) != 0)) return 2;
            return AcquireSingleInstance(kWindowTitle) == 1 && !platform::HoldsInstanceLock() ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << c.said << " (1: not unguarded; 2: the child could not be set up)";
        std::ifstream in(said);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text, std::string(program_invocation_short_name) +
                            ": running without the single-instance guard: " + c.said + "\n");
    }
}

// Eight starts at the same moment, round after round, leave exactly one game: in a clean folder,
// over the socket file a killed game left, and in the home folder when the fallback is taken.
TEST_F(SingleInstance, StartsAtTheSameMomentLeaveOneGame) {
    constexpr int kStarts = 8;
    constexpr int kRounds = 60;
    enum Setup { kClean, kLeftover, kFallbackTaken };
    const struct {
        const char* what;
        Setup setup;
    } cases[] = {
        {"a clean folder", kClean},
        {"a leftover socket file", kLeftover},
        {"the fallback folder taken", kFallbackTaken},
    };
    for (const auto& c : cases) {
        if (c.setup == kFallbackTaken) {
            unsetenv("XDG_RUNTIME_DIR");
            fs::create_directories(Fallback());
            fs::permissions(Fallback(), fs::perms::all);
        }
        const fs::path socketPath = platform::InstanceSocketPath(kLockName);
        ASSERT_FALSE(socketPath.empty()) << c.what;
        int wrongRounds = 0;
        std::string counts;
        for (int round = 0; round < kRounds; ++round) {
            fs::remove(socketPath);
            if (c.setup == kLeftover) LeaveDeadSocketFile(socketPath);
            int games = GamesAfterStartsAtOnce(kStarts);
            if (games != 1) {
                ++wrongRounds;
                counts += " " + std::to_string(games);
            }
        }
        EXPECT_EQ(wrongRounds, 0) << c.what << ": games in the wrong rounds:" << counts;
    }
}

// SIGTERM (a logout's or kill's request to end) takes the path of the close button: the game
// shuts down in order, gives up the lock and its socket, and ends with 0.
TEST_F(SingleInstance, TerminateSignalClosesTheGameAsItsCloseButtonDoes) {
    harness::SetUpHeadless(kProfileWin600);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        if (harness::StartHeadless() != 1 || !harness::StepFrame()) _exit(2);
        char c = 1;
        ssize_t n = write(ready[1], &c, 1);
        (void)n;
        while (RunLoopPass() != kPassQuit) platform::AdvanceVirtualMs(1);
        bool closed = g_QuitDone == 1 && g_CloseState == 2 && !platform::HasMainWindow() &&
                      !platform::HoldsInstanceLock();
        _exit(closed ? 0 : 3);
    }
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    ASSERT_EQ(poll(&p, 1, 60000), 1) << "the game did not start";
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_TRUE(fs::exists(platform::InstanceSocketPath(kLockName)));
    kill(pid, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the game did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: not shut down as a close does";
    EXPECT_FALSE(fs::exists(platform::InstanceSocketPath(kLockName)));
}

// A game stuck where it takes no message (a modal box) still ends on a second SIGTERM.
TEST_F(SingleInstance, SecondTerminateSignalEndsTheProgramAtOnce) {
    harness::SetUpHeadless(kProfileWin600);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    if (pid == 0) {
        platform::ClearMessages();
        raise(SIGTERM);
        platform::Message m{0, 0, 0};
        char closeRequested = platform::PeekMsg(&m) && m.message == platform::WM_CLOSE ? 1 : 0;
        ssize_t n = write(report[1], &closeRequested, 1);
        (void)n;
        raise(SIGTERM);
        _exit(0);
    }
    close(report[1]);
    char closeRequested = 0;
    EXPECT_EQ(read(report[0], &closeRequested, 1), 1);
    close(report[0]);
    EXPECT_EQ(closeRequested, 1) << "the first SIGTERM is a close request";
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the second ends the program";
}

// A running game answers raise requests a few times a second, not on every loop pass.
TEST_F(SingleInstance, RaiseRequestsAreServedNowAndThen) {
    ASSERT_EQ(harness::StartHeadless(), 1);
    harness::DrainMessages();
    ASSERT_TRUE(harness::StepFrame());
    int client = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = AddressOf(platform::InstanceSocketPath(kLockName));
    const int before = platform::InstanceRaiseRequests();
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    for (int pass = 0; pass < 50; ++pass) RunLoopPass();
    EXPECT_EQ(platform::InstanceRaiseRequests(), before);
    platform::AdvanceVirtualMs(250);
    RunLoopPass();
    EXPECT_EQ(platform::InstanceRaiseRequests(), before + 1);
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
