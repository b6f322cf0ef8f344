// GDI text and number formatting. (Stand-in until the text lands.)
#pragma once

int InitFontList();
void FreeFontBuffer();
