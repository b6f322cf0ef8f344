// Single instance. A lock on a file in a private folder of the user decides which start runs the
// game: the kernel drops it when its holder ends, however it ends, so nothing is ever stale. The
// holder also listens on a Unix-domain socket beside the lock; a later start that finds the lock
// held connects to it, asks the running game to raise its window, and reports that it is not the
// first. Both files are named from the lock name and the display (session) the program runs on.
#pragma once
#include <string>

namespace platform {

// True when this start runs the game: it holds the lock now, or no private folder exists to keep
// the lock in (then it runs unguarded and says so on stderr). False when another start holds the
// lock (it has been asked to raise its window, or did not answer in time).
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();
bool HoldsInstanceLock();
// Serves raise requests from later starts; the message pump calls it a few times a second.
void PollInstanceRequests();
// Where the lock and the socket for a name live on the current display (for tests); empty when
// there is no private folder to keep them in.
std::string InstanceLockPath(const std::string& name);
std::string InstanceSocketPath(const std::string& name);
// Number of raise requests served so far (for tests).
int InstanceRaiseRequests();
// Number of times this process has called a running game to ask it to raise its window, answered
// or not (for tests).
int InstanceAsks();

}  // namespace platform
