// What every deliverable's main does: set its display profile, make the built-in images and
// sounds known, and enter the program. The command line is ignored.
#pragma once
#include "engine/app.h"
#include "engine/profile.h"
#include "platform/resources.h"

inline int RunDeliverable(const DisplayProfile& profile) {
    g_Profile = profile;
    RegisterGameResources();
    return WinMain(nullptr, nullptr, "", 10);
}
