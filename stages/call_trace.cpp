/*
 * Notes each traced call in g_CallTrace; the overloads differ only in argument count, padding
 * unused slots with zero and storing argCount so a padded zero can be told from a real one.
 */
#include "stages/call_trace.h"

#include "engine/blit.h"

CallTrace g_CallTrace = {};

namespace {

void Note(const char* routine, int argCount, int a, int b, int c, int d) {
    // While the trace is off or full nothing is stored, and later calls are dropped, never
    // wrapped.
    if (!g_CallTrace.enabled || g_CallTrace.count >= kCallTraceSize) return;
    g_CallTrace.calls[g_CallTrace.count++] = {routine, {a, b, c, d}, argCount, g_PresentCount};
}

}  // namespace

void TraceCall(const char* routine) { Note(routine, 0, 0, 0, 0, 0); }
void TraceCall(const char* routine, int a) { Note(routine, 1, a, 0, 0, 0); }
void TraceCall(const char* routine, int a, int b) { Note(routine, 2, a, b, 0, 0); }
void TraceCall(const char* routine, int a, int b, int c) { Note(routine, 3, a, b, c, 0); }
void TraceCall(const char* routine, int a, int b, int c, int d) { Note(routine, 4, a, b, c, d); }
