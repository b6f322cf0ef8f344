#include "engine/text.h"

int InitFontList() { return 1; }
void FreeFontBuffer() {}
