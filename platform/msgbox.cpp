/*
 * Each box and beep is recorded for tests before anything is shown, and the text also goes to
 * stderr. Only outside headless mode is an SDL box shown or a bell written, so RecordedBoxes,
 * BeepCount and ClearRecordedBoxes behave the same in both modes.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>

#include "platform/system.h"
#include "platform/window.h"

namespace platform {
namespace {
std::vector<RecordedBox> g_boxes;
int g_beeps = 0;
const char* const kStartFailureCaption = "エラー発生";
}  // namespace

void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    g_boxes.push_back(RecordedBox{text, caption, flags});
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (IsHeadless()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), MainSdlWindow());
}

void ReportStartFailure(const std::string& text) {
    g_boxes.push_back(RecordedBox{text, kStartFailureCaption, 0});
    // The program's short name from glibc, declared through <cerrno>, leads the line where
    // ShowMessageBox puts the caption.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
    if (IsHeadless()) return;
    // Needs no window and no video subsystem; fails quietly where no box can be shown.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kStartFailureCaption, text.c_str(), nullptr);
}

void Beep() {
    ++g_beeps;
    if (!IsHeadless()) std::fputc('\a', stderr);
}

const std::vector<RecordedBox>& RecordedBoxes() { return g_boxes; }
int BeepCount() { return g_beeps; }
void ClearRecordedBoxes() {
    g_boxes.clear();
    g_beeps = 0;
}

}  // namespace platform
