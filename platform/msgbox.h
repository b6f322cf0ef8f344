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
void Beep();
const std::vector<RecordedBox>& RecordedBoxes();
int BeepCount();
void ClearRecordedBoxes();

}  // namespace platform
