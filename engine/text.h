// GDI-style text on the back buffer and the number formatting of the score line and ranking.
// A text run: BeginText, SetTextColors, TextOutAt..., EndText, all before the frame is presented.
#pragma once
#include <cstdint>

#include "platform/text.h"

// The font record every BeginText fills. A field a call leaves alone keeps its earlier value (the
// face name for a face other than 0 or 1). Static, so it stays valid after FreeFontBuffer.
extern platform::LogFont g_FontBuffer;
// The back buffer's drawing context between BeginText and EndText, nullptr outside a run or when
// there is no back buffer to draw on.
extern platform::TextDC* g_TextDC;
extern int g_TextFont;     // the font BeginText created
extern int g_ReplacedFont; // the font it replaced in the context
extern platform::COLORREF g_TextForeground;
extern platform::COLORREF g_TextBackground;

constexpr int kFontTableSize = 200;
struct FontTableEntry {
    char faceName[33];  // UTF-8, at most 32 bytes
    int charsetClass;   // 1 Shift-JIS, 3 symbol, 2 any other, -1 empty entry
    std::uint8_t charSet;
};
extern FontTableEntry g_FontTable[kFontTableSize];
extern int g_FontCount;

constexpr int kScoreDigitsSize = 32;
constexpr int kCommandStringSize = 256;
extern char g_ScoreDigits[kScoreDigitsSize];

// face 0 "標準明朝", 1 "標準ゴシック", other: the face already in the buffer; height is the cell
// height; escapement in degrees; weight 1 bold, 0 normal, other the default weight.
void BeginText(int face, int height, int escapement, int weight, int italic, int underline);
// Opens the font that BeginText with these arguments would create and renders `text` in it, so
// that a later run drawing that text allocates nothing (opening a font and rendering do). Leaves
// the font record and the text state as they are.
void PrepareText(int face, int height, int escapement, int weight, int italic, int underline, const char* text);
// Transparent background when `transparent` is not 0, else the cell is filled with `background`.
void SetTextColors(platform::COLORREF foreground, platform::COLORREF background, int transparent);
// UTF-8 text with its cell's top left at (x, y) in back-buffer pixels; not clipped to g_ClipRect.
void TextOutAt(int x, int y, const char* text);
void EndText();

// printf into a fixed buffer. A result that does not fit leaves the buffer empty and returns -1.
int FormatNumberString(char (&buffer)[kScoreDigitsSize], const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int FormatCommandString(char (&buffer)[kCommandStringSize], const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Clears the font buffer and lists the installed font families into g_FontTable.
int InitFontList();
// Enumeration step: stores one family; false once the table is full (ends the enumeration).
bool CollectFontFace(const platform::FontFace& face);
void FreeFontBuffer();

// The back buffer's drawing context (a fresh one: default font and colours), nullptr when there is
// no back buffer or it cannot be drawn on now.
platform::TextDC* GetBackBufferDC();
void ReleaseBackBufferDC(platform::TextDC* dc);
