/*
 * Draws text on the back buffer through one shared drawing context. BeginText builds a font record
 * on top of g_FontBuffer, creates that font and swaps it into the context from GetBackBufferDC.
 * SetTextColors and TextOutAt then work on g_TextDC, and EndText puts the replaced font back and
 * drops the context. GetBackBufferDC returns either nullptr or the same static context, wiped on
 * each call. The file also formats printf output into fixed buffers and fills g_FontTable from the
 * platform's font enumeration.
 */
#include "engine/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/display.h"

platform::LogFont g_FontBuffer;
platform::TextDC* g_TextDC = nullptr;
int g_TextFont = 0;
int g_ReplacedFont = 0;
platform::COLORREF g_TextForeground = 0;
platform::COLORREF g_TextBackground = 0;
FontTableEntry g_FontTable[kFontTableSize];
int g_FontCount = 0;
char g_ScoreDigits[kScoreDigitsSize];

namespace {

platform::TextDC g_backBufferDC;

// Copies at most size - 1 bytes, never splitting a UTF-8 sequence, and terminates.
void CopyFaceName(char* dest, std::size_t size, const char* source) {
    std::size_t n = std::strlen(source);
    // When the name is too long, n backs off over UTF-8 continuation bytes (10xxxxxx) so the cut
    // falls before a whole character. Example: size 33, with a 3-byte character at bytes 31 to 33;
    // n starts at 32, which is a continuation byte, so n drops to 31, a lead byte, and 31 bytes
    // are copied.
    if (n > size - 1) {
        n = size - 1;
        while (n > 0 && (static_cast<unsigned char>(source[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(dest, source, n);
    // Zero-fills the whole tail, so every byte of the field is defined and not just the
    // terminator.
    std::memset(dest + n, 0, size - n);
}

int FormatInto(char* buffer, std::size_t size, const char* format, std::va_list args) {
    int n = std::vsnprintf(buffer, size, format, args);
    // vsnprintf returns the full length it wanted. For a 40-character result in a 32-byte buffer,
    // n is 40, so the caller gets an empty string rather than a cut-off number.
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        buffer[0] = 0;
        return -1;
    }
    return n;
}

// The font record BeginText makes from the one in the buffer.
platform::LogFont FontRecord(int face, int height, int escapement, int weight, int italic, int underline) {
    platform::LogFont r = g_FontBuffer;
    if (face == 0) CopyFaceName(r.faceName, sizeof r.faceName, "標準明朝");
    if (face == 1) CopyFaceName(r.faceName, sizeof r.faceName, "標準ゴシック");
    r.height = height;
    r.weight = weight == 1 ? platform::FW_BOLD : weight == 0 ? platform::FW_NORMAL : platform::FW_DONTCARE;
    // The record holds tenths of a degree: 90 becomes 900.
    r.escapement = escapement * 10;
    r.width = 0;
    r.italic = static_cast<std::uint8_t>(italic);
    r.underline = static_cast<std::uint8_t>(underline);
    r.charSet = platform::SHIFTJIS_CHARSET;
    return r;
}

}  // namespace

void BeginText(int face, int height, int escapement, int weight, int italic, int underline) {
    g_FontBuffer = FontRecord(face, height, escapement, weight, italic, underline);
    // The font is created even when no context is available, so g_TextFont changes either way.
    g_TextFont = platform::CreateTextFont(g_FontBuffer);
    g_TextDC = GetBackBufferDC();
    if (!g_TextDC) return;
    // Saved so that EndText can put the context's own font back.
    g_ReplacedFont = g_TextDC->font;
    g_TextDC->font = g_TextFont;
}

void PrepareText(int face, int height, int escapement, int weight, int italic, int underline, const char* text) {
    if (!text) return;
    // The record is a temporary, so g_FontBuffer and the run's state stay untouched; the font
    // handle is not kept.
    int font = platform::CreateTextFont(FontRecord(face, height, escapement, weight, italic, underline));
    int width = 0;
    int cellHeight = 0;
    // The measured size is discarded; only the opening and rendering this causes matter.
    platform::MeasureTextUtf8(font, text, &width, &cellHeight);
}

void SetTextColors(platform::COLORREF foreground, platform::COLORREF background, int transparent) {
    g_TextForeground = foreground;
    g_TextBackground = background;
    if (!g_TextDC) return;
    // Outside a run the colours are only recorded in the globals.
    g_TextDC->textColor = foreground;
    g_TextDC->bkColor = background;
    g_TextDC->bkMode = transparent ? platform::TRANSPARENT : platform::OPAQUE;
}

void TextOutAt(int x, int y, const char* text) {
    if (!g_TextDC || !text) return;
    platform::TextOutUtf8(*g_TextDC, x, y, text);
}

void EndText() {
    if (!g_TextDC) return;
    // The font itself stays in the platform's cache for the next run.
    g_TextDC->font = g_ReplacedFont;
    ReleaseBackBufferDC(g_TextDC);
    // Clearing it makes later SetTextColors and TextOutAt calls do nothing until the next
    // BeginText.
    g_TextDC = nullptr;
}

int FormatNumberString(char (&buffer)[kScoreDigitsSize], const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // buffer is a reference to an array, so sizeof gives 32 here, not a pointer's size.
    int n = FormatInto(buffer, sizeof buffer, format, args);
    va_end(args);
    return n;
}

int FormatCommandString(char (&buffer)[kCommandStringSize], const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int n = FormatInto(buffer, sizeof buffer, format, args);
    va_end(args);
    return n;
}

bool CollectFontFace(const platform::FontFace& face) {
    if (g_FontCount >= kFontTableSize) return false;
    FontTableEntry& e = g_FontTable[g_FontCount];
    CopyFaceName(e.faceName, sizeof e.faceName, face.faceName);
    e.charSet = face.charSet;
    e.charsetClass = face.charSet == platform::SHIFTJIS_CHARSET ? 1
                     : face.charSet == platform::SYMBOL_CHARSET ? 3
                                                                : 2;
    ++g_FontCount;
    return true;
}

int InitFontList() {
    g_FontBuffer = platform::LogFont{};
    // A charsetClass of -1 marks an unused entry.
    for (FontTableEntry& e : g_FontTable) e = FontTableEntry{{}, -1, 0};
    g_FontCount = 0;
    platform::TextDC* dc = GetBackBufferDC();
    // Returns 1 either way; enumeration runs only when the back buffer can be drawn on.
    if (!dc) return 1;
    platform::EnumFontFaces(CollectFontFace);
    ReleaseBackBufferDC(dc);
    return 1;
}

void FreeFontBuffer() {
    g_FontBuffer = platform::LogFont{};
    platform::CloseTextFonts();
}

platform::TextDC* GetBackBufferDC() {
    platform::Surface* surface = GetBackBufferSurface();
    if (!surface || surface->lost || surface->locked) return nullptr;
    // Wiped on each call so that no font or colour from an earlier run carries over.
    g_backBufferDC = platform::TextDC{};
    g_backBufferDC.surface = surface;
    return &g_backBufferDC;
}

void ReleaseBackBufferDC(platform::TextDC* dc) {
    if (dc) *dc = platform::TextDC{};
}
