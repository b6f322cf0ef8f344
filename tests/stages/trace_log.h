// Reading the call trace in the stage frame tests: each call as "Routine arg arg", boss pools by
// their names.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "stages/boss_pools.h"
#include "stages/call_trace.h"

inline std::string Describe(const TracedCall& c) {
    std::string s = c.routine;
    const bool pool = s == "RunBossPoolLauncher" || s == "MoveAndDrawBossPool";
    for (int i = 0; i < c.argCount; ++i) {
        s += ' ';
        s += pool ? BossPoolName(static_cast<BossPool>(c.args[i])) : std::to_string(c.args[i]);
    }
    return s;
}

inline int Count(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    for (const std::string& e : log) n += e == entry;
    return n;
}

inline std::vector<std::string> Launches(std::initializer_list<const char*> pools) {
    std::vector<std::string> out;
    for (const char* p : pools) out.push_back(std::string("RunBossPoolLauncher ") + p);
    return out;
}
