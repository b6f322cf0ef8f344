#include "stages/call_log.h"

#include "engine/blit.h"

StandInLog g_StandInLog = {};

namespace {

void Note(const char* routine, int argCount, int a, int b, int c, int d) {
    // While the log is off or full nothing is stored, and later calls are dropped, never wrapped.
    if (!g_StandInLog.enabled || g_StandInLog.count >= kStandInLogSize) return;
    g_StandInLog.calls[g_StandInLog.count++] = {routine, {a, b, c, d}, argCount, g_PresentCount};
}

}  // namespace

void LogStandIn(const char* routine) { Note(routine, 0, 0, 0, 0, 0); }
void LogStandIn(const char* routine, int a) { Note(routine, 1, a, 0, 0, 0); }
void LogStandIn(const char* routine, int a, int b) { Note(routine, 2, a, b, 0, 0); }
void LogStandIn(const char* routine, int a, int b, int c) { Note(routine, 3, a, b, c, 0); }
void LogStandIn(const char* routine, int a, int b, int c, int d) { Note(routine, 4, a, b, c, d); }
