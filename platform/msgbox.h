// The warning box. Real mode: SDL's simple message box plus the same text on stderr. Headless:
// recorded, never blocks.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct RecordedBox {
    std::string text;
    std::string caption;
    unsigned flags;
};

void ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);
// The program cannot start: the reason on stderr after the program's name, and in an error box
// where one can still be shown (there is no window; headless records it only).
void ReportStartFailure(const std::string& text);
void Beep();
const std::vector<RecordedBox>& RecordedBoxes();
int BeepCount();
void ClearRecordedBoxes();

}  // namespace platform
