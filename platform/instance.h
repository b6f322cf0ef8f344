// Single instance: a Unix-domain socket in a private runtime folder of the user, named from the
// lock name and the display (session) the program runs on. The first instance listens on it; a
// later one connects, asks the first to raise its window and reports that it is not the first.
// The socket goes away with the process.
#pragma once
#include <string>

namespace platform {

// True when this is the first instance (the lock is now held, or no private folder exists to keep
// it in: then the program runs unguarded and says so on stderr), false when another instance holds
// it (that instance has been asked to raise its window, or did not answer in time).
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();
bool HoldsInstanceLock();
// Serves raise requests from later instances; the message pump calls it a few times a second.
void PollInstanceRequests();
// Where the socket for a name lives on the current display (for tests); empty when there is no
// private folder to keep it in.
std::string InstanceSocketPath(const std::string& name);
// Number of raise requests served so far (for tests).
int InstanceRaiseRequests();

}  // namespace platform
