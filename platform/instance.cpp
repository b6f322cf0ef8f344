#include "platform/instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/window.h"

namespace platform {
namespace {

int g_listenFd = -1;
std::string g_socketPath;
int g_raiseRequests = 0;

// A folder only this user can use: $XDG_RUNTIME_DIR, else a private folder under /tmp.
std::string RuntimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg) {
        struct stat st;
        if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) return xdg;
    }
    std::string dir = "/tmp/shooter-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
    chmod(dir.c_str(), 0700);
    return dir;
}

// Socket file name from the lock name: letters and digits kept, everything else '_'.
std::string SocketFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += std::isalnum(c) ? static_cast<char>(c) : '_';
    return out + ".lock";
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof(*addr));
    addr->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(addr->sun_path)) return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size());
    return true;
}

void RemoveSocketAtExit() {
    if (g_listenFd >= 0 && !g_socketPath.empty()) unlink(g_socketPath.c_str());
}

// Asks the running instance to raise its window; true when one answered.
bool AskRunningInstance(const sockaddr_un& addr) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    if (ok) {
        const char msg[] = "raise\n";
        ssize_t n = write(fd, msg, sizeof(msg) - 1);
        (void)n;
    }
    close(fd);
    return ok;
}

}  // namespace

std::string InstanceSocketPath(const std::string& name) {
    std::string dir = RuntimeDir();
    if (dir.empty()) return {};
    return dir + "/" + SocketFileName(name);
}

bool AcquireInstanceLock(const std::string& name) {
    if (g_listenFd >= 0) return true;
    std::string path = InstanceSocketPath(name);
    sockaddr_un addr;
    if (!FillAddress(path, &addr)) return true;  // nowhere to keep a lock: run anyway
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return true;
        if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0 && listen(fd, 4) == 0) {
            g_listenFd = fd;
            g_socketPath = path;
            static bool registered = false;
            if (!registered) {
                std::atexit(RemoveSocketAtExit);
                registered = true;
            }
            return true;
        }
        int err = errno;
        close(fd);
        if (err != EADDRINUSE) return true;
        if (AskRunningInstance(addr)) return false;
        // Nobody listens: the socket file was left by a process that ended. Take it over.
        unlink(path.c_str());
    }
    return true;
}

void ReleaseInstanceLock() {
    if (g_listenFd < 0) return;
    close(g_listenFd);
    unlink(g_socketPath.c_str());
    g_listenFd = -1;
    g_socketPath.clear();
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
