#include "platform/msgbox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/system.h"
#include "platform/window.h"

namespace platform {
namespace {
std::vector<RecordedBox> g_boxes;
int g_beeps = 0;
}  // namespace

void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    g_boxes.push_back(RecordedBox{text, caption, flags});
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (IsHeadless()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), MainSdlWindow());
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
