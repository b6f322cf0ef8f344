#include "platform/instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/window.h"

namespace platform {
namespace {

// A later start keeps asking this long for a running game that does not take its call (one that
// has the lock but is not listening yet, is stopped, or is busy with a modal box). It ends either
// way: the lock says a game runs.
constexpr auto kAskTimeout = std::chrono::milliseconds(1000);
constexpr auto kAskRetry = std::chrono::milliseconds(10);

int g_lockFd = -1;        // the locked file, while this start runs the game
int g_listenFd = -1;      // raise requests arrive here (may stay -1 while the lock is held)
int g_dirFd = -1;         // the folder holding both, while the lock is held
std::string g_socketFile;  // the socket's name in that folder
int g_raiseRequests = 0;
int g_asks = 0;            // calls this process made to a running game, answered or not

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Opens `name` in the folder `at` only when it is a folder of this user that nobody else can add
// entries to, and not a symlink: what lies in it was put there by this user.
int OpenPrivateDirAt(int at, const std::string& name) {
    if (name.empty()) return -1;
    int fd = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// No other user can rename or remove what is in this folder: it is ours or root's, and nobody
// else may write to it, unless it is root's and sticky (as /tmp), where only an entry's owner
// moves it.
bool NobodyElseCanMoveEntries(const struct stat& st) {
    if (!S_ISDIR(st.st_mode) || (st.st_uid != getuid() && st.st_uid != 0)) return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0);
}

// Opens the folder `dir` really is, when no other user can move it or any folder above it: one
// who could would rename our folder away while the game runs, and the next start would find no
// lock. The walk goes down the canonical path from the root, each folder opened in the one
// checked before it and never through a link, so what is checked is what the path reaches; a
// link put in on the way makes the walk fail rather than lead elsewhere.
int OpenFolderNobodyElseCanMove(const std::string& dir) {
    char* real = realpath(dir.c_str(), nullptr);
    if (!real) return -1;
    const std::string path = real;
    std::free(real);
    int fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t from = 1;
    while (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) != 0 || !NobodyElseCanMoveEntries(st)) break;
        if (from >= path.size()) return fd;
        std::size_t end = std::min(path.find('/', from), path.size());
        std::string name = path.substr(from, end - from);
        int next = openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
        from = end + 1;
    }
    if (fd >= 0) close(fd);
    return -1;
}

struct HomeFolder {
    std::string path;  // empty when there is none
    const char* from;  // what named it
    std::string why;   // when there is none: what is wrong
};

// $HOME when it is an absolute path, else the user database's home folder of this user.
HomeFolder FindHomeFolder() {
    const char* env = std::getenv("HOME");
    if (env && env[0] == '/') return {env, "HOME", {}};
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') return {pw->pw_dir, "the user database", {}};
    std::string why = !env    ? "HOME is not set"
                      : !*env ? "HOME is empty"
                              : "HOME (" + std::string(env) + ") is not an absolute path";
    return {{}, "", why + ", and the user database gives no home folder for this user"};
}

// Why the home folder cannot keep the lock: it is no folder at all, or one open to others.
std::string WhyHomeIsRefused(const HomeFolder& home) {
    int fd = open(home.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return "the home folder " + home.path + " (from " + home.from +
               ") cannot be opened: " + std::strerror(errno);
    }
    close(fd);
    return home.path + " is not a private folder of this user";
}

struct RuntimeFolder {
    int fd;
    std::string path;
    bool perHost;     // in the home folder, which other machines may share
    std::string why;  // when there is none (fd -1): what is wrong
};

// $XDG_RUNTIME_DIR when it is private; else a private folder of our own under the home folder,
// where no other user can make entries nor move it or a folder above it; else, when someone has
// taken that one or could move it, the home folder itself. Someone else's folder is never used,
// so no other user can stop or switch off the guard.
RuntimeFolder OpenRuntimeFolder() {
    std::string xdg = Env("XDG_RUNTIME_DIR");
    int fd = OpenPrivateDirAt(AT_FDCWD, xdg);
    if (fd >= 0) return {fd, xdg, false, {}};
    HomeFolder home = FindHomeFolder();
    if (home.path.empty()) return {-1, {}, true, home.why};
    // ~/.cache and ours in it are each made only once the folder they go in has passed the walk,
    // so nothing is left in a folder another user could move, nor made where another user has it.
    // Either may be there already (~/.cache as a link too): the walk checks what is there.
    int homeFd = OpenFolderNobodyElseCanMove(home.path);
    if (homeFd >= 0) {
        mkdirat(homeFd, ".cache", 0700);
        close(homeFd);
    }
    std::string cache = home.path + "/.cache";
    int cacheFd = OpenFolderNobodyElseCanMove(cache);
    if (cacheFd >= 0) {
        mkdirat(cacheFd, "shooter", 0700);
        fd = OpenPrivateDirAt(cacheFd, "shooter");
        close(cacheFd);
        if (fd >= 0) return {fd, cache + "/shooter", true, {}};
    }
    // The home folder is only checked itself: it is the last place left, and whoever can move
    // it has all of this user's files anyway.
    fd = OpenPrivateDirAt(AT_FDCWD, home.path);
    if (fd >= 0) return {fd, home.path, true, {}};
    return {-1, home.path, true, WhyHomeIsRefused(home)};
}

// The display (session) the program shows on: ":0" and ":0.0" are one X display.
std::string DisplayScope() {
    std::string x = Env("DISPLAY");
    std::size_t colon = x.rfind(':');
    if (colon != std::string::npos) {
        std::size_t dot = x.find('.', colon);
        if (dot != std::string::npos) x.erase(dot);
    }
    return "x11=" + x + ";wayland=" + Env("WAYLAND_DISPLAY");
}

// A short file name (FNV-1a of the lock name and the display) however long the name is, with the
// machine's name where the folder may be shared: display ":0" of another machine is another game.
std::string FileName(const RuntimeFolder& folder, const std::string& name, const char* suffix) {
    std::string scope = name + '\n' + DisplayScope();
    if (folder.perHost) {
        char host[256] = {};
        gethostname(host, sizeof(host) - 1);
        scope += ";host=" + std::string(host);
    }
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : scope) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[48];
    std::snprintf(buf, sizeof(buf), ".shooter-%016llx%s", static_cast<unsigned long long>(h), suffix);
    return buf;
}

// The socket's address reaches the file through the open folder, so it lands in the folder that
// was checked, and a long folder path fits the 108 bytes of an address.
// Without /proc the folder's own path is used when it fits.
bool FillAddress(const RuntimeFolder& folder, const std::string& file, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof(*addr));
    addr->sun_family = AF_UNIX;
    std::string path = "/proc/self/fd/" + std::to_string(folder.fd) + "/" + file;
    if (access("/proc/self/fd", X_OK) != 0) path = folder.path + "/" + file;
    if (path.size() >= sizeof(addr->sun_path)) return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size());
    return true;
}

void RemoveSocketAtExit() {
    if (g_listenFd >= 0) unlinkat(g_dirFd, g_socketFile.c_str(), 0);
}

// The lock holder's socket for raise requests. Only the holder touches the socket file, so one
// that is there already was left by a game that was killed. Without the socket the game still
// runs and holds the lock; later starts then end without raising it.
int ListenForRaiseRequests(const RuntimeFolder& folder, const std::string& file) {
    unlinkat(folder.fd, file.c_str(), 0);
    sockaddr_un addr;
    if (!FillAddress(folder, file, &addr)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 16) != 0) {
        std::fprintf(stderr, "%s: a second start cannot bring this window to the front: %s\n",
                     program_invocation_short_name, std::strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

// Asks the running game to raise its window; false while it is not listening (yet) or its queue
// of calls is full.
bool AskToComeToFront(const RuntimeFolder& folder, const std::string& file) {
    ++g_asks;
    sockaddr_un addr;
    if (!FillAddress(folder, file, &addr)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    bool asked = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    if (asked) {
        const char msg[] = "raise\n";
        ssize_t n = send(fd, msg, sizeof(msg) - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        (void)n;
    }
    close(fd);
    return asked;
}

void RunUnguarded(const std::string& why) {
    std::fprintf(stderr, "%s: running without the single-instance guard: %s\n", program_invocation_short_name,
                 why.c_str());
}

}  // namespace

std::string InstanceLockPath(const std::string& name) {
    RuntimeFolder folder = OpenRuntimeFolder();
    if (folder.fd < 0) return {};
    close(folder.fd);
    return folder.path + "/" + FileName(folder, name, ".lock");
}

std::string InstanceSocketPath(const std::string& name) {
    RuntimeFolder folder = OpenRuntimeFolder();
    if (folder.fd < 0) return {};
    close(folder.fd);
    return folder.path + "/" + FileName(folder, name, ".sock");
}

bool AcquireInstanceLock(const std::string& name) {
    if (g_lockFd >= 0) return true;
    RuntimeFolder folder = OpenRuntimeFolder();
    if (folder.fd < 0) {
        RunUnguarded(folder.why);
        return true;
    }
    // The lock file is never removed: a start that opened it just before a removal would lock a
    // file nobody else sees.
    std::string lockFile = FileName(folder, name, ".lock");
    std::string socketFile = FileName(folder, name, ".sock");
    int lockFd = openat(folder.fd, lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        RunUnguarded("the lock cannot be made: " + std::string(std::strerror(errno)));
        close(folder.fd);
        return true;
    }
    auto deadline = std::chrono::steady_clock::now() + kAskTimeout;
    for (;;) {
        if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            g_lockFd = lockFd;
            g_dirFd = folder.fd;
            g_socketFile = socketFile;
            g_listenFd = ListenForRaiseRequests(folder, socketFile);
            static bool registered = false;
            if (!registered) {
                std::atexit(RemoveSocketAtExit);
                registered = true;
            }
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            RunUnguarded("the lock cannot be taken: " + std::string(std::strerror(errno)));
            close(lockFd);
            close(folder.fd);
            return true;
        }
        // A game runs. Its socket may not be there yet (it took the lock a moment ago), or may be
        // one a killed game left; ask again shortly, and take the lock should that game end.
        if (AskToComeToFront(folder, socketFile) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kAskRetry);
    }
    close(lockFd);
    close(folder.fd);
    return false;
}

void ReleaseInstanceLock() {
    if (g_lockFd < 0) return;
    // The socket goes while the lock is still held, so this never removes the next holder's.
    if (g_listenFd >= 0) {
        close(g_listenFd);
        unlinkat(g_dirFd, g_socketFile.c_str(), 0);
    }
    close(g_dirFd);
    close(g_lockFd);
    g_listenFd = -1;
    g_dirFd = -1;
    g_lockFd = -1;
    g_socketFile.clear();
}

bool HoldsInstanceLock() { return g_lockFd >= 0; }

void PollInstanceRequests() {
    if (g_listenFd < 0) return;
    for (;;) {
        int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        ++g_raiseRequests;
        close(fd);
        RaiseMainWindow();
    }
}

int InstanceRaiseRequests() { return g_raiseRequests; }

int InstanceAsks() { return g_asks; }

}  // namespace platform
