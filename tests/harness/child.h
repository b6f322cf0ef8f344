// Child processes for tests of what a whole process does (its exit status, what it leaves behind).
#pragma once
#include <functional>

namespace harness {

// Runs `body` in a forked child, which exits with body's result. Returns the exit status, or -1
// when the child had not ended within `seconds` (it is then killed) or did not exit normally.
// The deadline only guards against a hang: a busy machine may slow a child down a great deal.
int RunInChild(const std::function<int()>& body, int seconds = 60);

}  // namespace harness
