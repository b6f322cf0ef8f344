// Single instance: a Unix-domain socket in the user's runtime directory, named from the lock name.
// The first instance listens on it; a later one connects, asks the first to raise its window and
// reports that it is not the first. The socket goes away with the process.
#pragma once
#include <string>

namespace platform {

// True when this is the first instance (the lock is now held), false when another instance holds
// it (that instance has been asked to raise its window).
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();
bool HoldsInstanceLock();
// Checks for raise requests from later instances; called while pumping messages.
void PollInstanceRequests();
// Where the socket for a name lives (for tests).
std::string InstanceSocketPath(const std::string& name);
// Number of raise requests served so far (for tests).
int InstanceRaiseRequests();

}  // namespace platform
