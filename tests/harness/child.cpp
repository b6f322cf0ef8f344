/*
 * Runs a function in a forked child process and returns its exit status. The parent polls every 10
 * ms until a deadline, after which it kills and reaps the child.
 */
#include "tests/harness/child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace harness {

int RunInChild(const std::function<int()>& body, int seconds) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    // _exit ends the child without running the parent image's atexit handlers.
    if (pid == 0) _exit(body());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waiting after the kill reaps the child, so no zombie process is left behind.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace harness
