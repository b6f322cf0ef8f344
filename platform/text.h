// Text on surfaces with SDL2_ttf, and the list of installed font families.
// The engine speaks in the terms of the desktop text service it was written for: a font record,
// a drawing context on a surface with colours and a background mode, and text out at a point.
#pragma once
#include <cstdint>

#include "platform/surface.h"

namespace platform {

// 0x00BBGGRR.
using COLORREF = std::uint32_t;
constexpr COLORREF MakeRGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t SYMBOL_CHARSET = 2;
constexpr std::uint8_t SHIFTJIS_CHARSET = 128;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// The font request. `height` > 0 is the cell height in pixels (the font's line height), < 0 the
// character (em) height, 0 the default. `faceName` is UTF-8, NUL-terminated.
struct LogFont {
    int height = 0;
    int width = 0;
    int escapement = 0;  // tenths of a degree; recorded, text is always drawn level
    int orientation = 0;
    int weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};

// A drawing context on a surface. A fresh one draws black on white, opaque, in the default font.
struct TextDC {
    Surface* surface = nullptr;
    int font = 0;  // from CreateTextFont; 0 is the default font
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
};

// The face names the game asks for, mapped to installed families:
// "標準ゴシック" -> IPAGothic, "標準明朝" -> IPAMincho, any other (the empty default face) ->
// DejaVu Sans. Returns a font id (> 0), or 0 when the font cannot be opened (text then uses the
// default font). Fonts are opened once and kept until CloseTextFonts.
int CreateTextFont(const LogFont& request);
// Cell height of a font id (0 when it cannot be opened at all).
int TextFontCellHeight(int font);
// Draws UTF-8 text with its cell's top left corner at (x, y) in the context's colours and
// background mode. Clipped to the surface only. Returns the width of the cell drawn.
int TextOutUtf8(const TextDC& dc, int x, int y, const char* text);
// Width and height of the cell that TextOutUtf8 would draw.
void MeasureTextUtf8(int font, const char* text, int* width, int* height);
// Closes every cached font and rendered text.
void CloseTextFonts();

// One installed font family as the enumeration reports it.
struct FontFace {
    const char* faceName;  // UTF-8
    std::uint8_t charSet;  // SHIFTJIS_CHARSET when it covers Japanese, SYMBOL_CHARSET, or ANSI
};
// Calls `visit` for each font family in the system's font folders, in name order, until it
// returns false.
void EnumFontFaces(bool (*visit)(const FontFace& face));

}  // namespace platform
