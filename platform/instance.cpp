#include "platform/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// A later start waits this long for a running instance that does not take its call (stopped, or
// busy with a modal box), then takes it as running.
constexpr auto kConnectTimeout = std::chrono::milliseconds(500);

int g_listenFd = -1;
int g_dirFd = -1;         // the folder holding the socket, while the lock is held
std::string g_socketFile;  // the socket's name in that folder
int g_raiseRequests = 0;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Opens `dir` only when it is a folder of this user that nobody else can add entries to, and not
// a symlink: what lies in it was put there by this user.
int OpenPrivateDir(const std::string& dir) {
    if (dir.empty()) return -1;
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string FallbackDir() {
    std::string base = Env("TMPDIR");
    if (base.empty()) base = "/tmp";
    return base + "/shooter-" + std::to_string(getuid());
}

struct RuntimeFolder {
    int fd;
    std::string path;
};

// $XDG_RUNTIME_DIR when it is private, else a private folder of our own under the temp folder.
// Someone else's folder is never used, so no other user can stop or switch off the guard there.
RuntimeFolder OpenRuntimeFolder() {
    std::string xdg = Env("XDG_RUNTIME_DIR");
    int fd = OpenPrivateDir(xdg);
    if (fd >= 0) return {fd, xdg};
    std::string dir = FallbackDir();
    mkdir(dir.c_str(), 0700);  // may exist already; what is there is checked either way
    fd = OpenPrivateDir(dir);
    if (fd >= 0) return {fd, dir};
    return {-1, dir};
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

// A short file name (FNV-1a of the lock name and the display) however long the name is.
std::string SocketFileName(const std::string& name) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name + '\n' + DisplayScope()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[32];
    std::snprintf(buf, sizeof(buf), "el-%016llx.lock", static_cast<unsigned long long>(h));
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

enum class Answer { kRunning, kNobody };

// Connects without blocking; a full backlog (a listener that takes no calls) is retried until the
// timeout.
Answer ConnectWithTimeout(int fd, const sockaddr_un& addr) {
    auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0) return Answer::kRunning;
        int err = errno;
        if (err == ECONNREFUSED || err == ENOENT) return Answer::kNobody;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Answer::kRunning;
        if (err == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return Answer::kRunning;
            int soErr = 0;
            socklen_t len = sizeof(soErr);
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
            return (soErr == ECONNREFUSED || soErr == ENOENT) ? Answer::kNobody : Answer::kRunning;
        }
        if (err != EAGAIN && err != EINTR) return Answer::kRunning;  // cannot tell: leave it alone
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Asks the running instance to raise its window.
Answer AskRunningInstance(const sockaddr_un& addr) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Answer::kRunning;
    Answer answer = ConnectWithTimeout(fd, addr);
    if (answer == Answer::kRunning) {
        const char msg[] = "raise\n";
        ssize_t n = send(fd, msg, sizeof(msg) - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        (void)n;
    }
    close(fd);
    return answer;
}

void RunUnguarded(const std::string& why) {
    std::fprintf(stderr, "%s: running without the single-instance guard: %s\n", program_invocation_short_name,
                 why.c_str());
}

}  // namespace

std::string InstanceSocketPath(const std::string& name) {
    RuntimeFolder folder = OpenRuntimeFolder();
    if (folder.fd < 0) return {};
    close(folder.fd);
    return folder.path + "/" + SocketFileName(name);
}

bool AcquireInstanceLock(const std::string& name) {
    if (g_listenFd >= 0) return true;
    RuntimeFolder folder = OpenRuntimeFolder();
    if (folder.fd < 0) {
        RunUnguarded(folder.path + " is not a private folder of this user");
        return true;
    }
    std::string file = SocketFileName(name);
    sockaddr_un addr;
    if (!FillAddress(folder, file, &addr)) {
        close(folder.fd);
        RunUnguarded("no socket address for " + folder.path);
        return true;
    }
    int err = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            err = errno;
            break;
        }
        bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
        if (bound && listen(fd, 16) == 0) {
            g_listenFd = fd;
            g_dirFd = folder.fd;
            g_socketFile = file;
            static bool registered = false;
            if (!registered) {
                std::atexit(RemoveSocketAtExit);
                registered = true;
            }
            return true;
        }
        err = errno;
        close(fd);
        if (bound) unlinkat(folder.fd, file.c_str(), 0);
        if (err != EADDRINUSE) break;
        if (AskRunningInstance(addr) == Answer::kRunning) {
            close(folder.fd);
            return false;
        }
        // Nobody listens: the socket file was left by a process that ended. Take it over.
        unlinkat(folder.fd, file.c_str(), 0);
    }
    close(folder.fd);
    RunUnguarded(std::string("the lock cannot be made: ") + std::strerror(err));
    return true;
}

void ReleaseInstanceLock() {
    if (g_listenFd < 0) return;
    close(g_listenFd);
    unlinkat(g_dirFd, g_socketFile.c_str(), 0);
    close(g_dirFd);
    g_listenFd = -1;
    g_dirFd = -1;
    g_socketFile.clear();
}

bool HoldsInstanceLock() { return g_listenFd >= 0; }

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

}  // namespace platform
