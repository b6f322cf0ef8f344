/*
 * Draws UTF-8 text onto surfaces with SDL_ttf and lists the installed font families. Fonts live in
 * a fixed ring of slots keyed by face, height and style; the id handed out is the slot index plus
 * one, so 0 can stand for the default font. Each string drawn is kept in a second ring as a
 * coverage map, so drawing it again in any colour only blends. TTF starts on the first font open
 * or enumeration, and CloseTextFonts stops it and empties both rings.
 */
#include "platform/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr int kDefaultCellHeight = 16;
// Slots are reused round robin, not by last use: the seventeenth distinct font request evicts the
// one created earliest, whether or not it is still drawn with.
constexpr int kFontSlots = 16;
constexpr int kTextSlots = 16;

// A slot that is `used` but whose `ttf` is nullptr remembers a face that failed to open, so asking
// again returns 0 without retrying the file.
struct CachedFont {
    bool used = false;
    std::string face;  // as requested
    int height = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    TTF_Font* ttf = nullptr;  // nullptr when the face could not be opened
    // For a positive or zero request, the height the font was fitted into; for a negative one, the
    // line height the em size produced.
    int cellHeight = 0;
};

// Rendered text as coverage (0..255), so one rendering serves every colour and background.
struct RenderedText {
    bool used = false;
    int font = 0;
    std::string text;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

CachedFont g_fonts[kFontSlots];
int g_nextFontSlot = 0;
RenderedText g_texts[kTextSlots];
int g_nextTextSlot = 0;
// 0 until DefaultFont creates the default font, and reset whenever its slot is handed to another
// font.
int g_defaultFont = 0;
bool g_ttfStarted = false;

// A failed TTF_Init leaves the flag clear, so the next caller tries again.
bool StartTtf() {
    if (!g_ttfStarted) {
        if (TTF_Init() != 0) return false;
        g_ttfStarted = true;
    }
    return true;
}

struct FontFile {
    const char* path = nullptr;
    bool bold = false;  // the file itself is bold
};

// The game's two Japanese face names map to the IPA fonts, every other face to DejaVu Sans, at
// the paths the Debian font packages install them to. The IPA fonts have no bold file: SDL_ttf
// emboldens them.
FontFile FindFontFile(std::string_view face, bool bold) {
    if (face == "標準ゴシック") return {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", false};
    if (face == "標準明朝") return {"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", false};
    if (bold) return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", true};
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false};
}

// Opens the face with the largest size whose line height fits the requested cell height.
bool OpenFont(CachedFont& f) {
    if (!StartTtf()) return false;
    FontFile file = FindFontFile(f.face, f.bold);
    // 72 dpi: a point is a pixel.
    TTF_Font* ttf = TTF_OpenFontDPI(file.path, 12, 72, 72);
    if (!ttf) return false;
    // Beyond any screen: keeps the size search in range.
    const int height = std::clamp(f.height, -1024, 1024);
    int cell = height;
    // A negative height is the em size itself; the cell is then whatever line height that size
    // gives.
    if (height < 0) {
        TTF_SetFontSizeDPI(ttf, -height, 72, 72);
        cell = TTF_FontHeight(ttf);
    } else {
        if (cell == 0) cell = kDefaultCellHeight;
        // Binary search for the largest point size whose line height fits the cell. For a 16-pixel
        // cell it tries sizes 1 to 32; if size 13 gives 15 pixels and size 14 gives 17, `best`
        // ends at 13. If no size fits, it stays at 1.
        int lo = 1, hi = cell * 2, best = 1;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (TTF_SetFontSizeDPI(ttf, mid, 72, 72) == 0 && TTF_FontHeight(ttf) <= cell) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // The last size tried may have been too large, so the best one is set again.
        TTF_SetFontSizeDPI(ttf, best, 72, 72);
    }
    int style = TTF_STYLE_NORMAL;
    // Only a regular file is emboldened synthetically; a file that is bold already is left as it
    // is.
    if (f.bold && !file.bold) style |= TTF_STYLE_BOLD;
    if (f.italic) style |= TTF_STYLE_ITALIC;
    if (f.underline) style |= TTF_STYLE_UNDERLINE;
    TTF_SetFontStyle(ttf, style);
    f.ttf = ttf;
    f.cellHeight = cell;
    return true;
}

// Needed before a slot is reused: a rendering is found by font id, and the id now names another
// font.
void ForgetTextsOf(int font) {
    for (RenderedText& t : g_texts) {
        if (t.used && t.font == font) t.used = false;
    }
}

CachedFont* FontOf(int font) {
    // Returns the slot even when its face failed to open; callers check `ttf` themselves.
    if (font < 1 || font > kFontSlots || !g_fonts[font - 1].used) return nullptr;
    return &g_fonts[font - 1];
}

int DefaultFont() {
    // An empty request gives the default face at the 16-pixel default cell. If it cannot be
    // opened, this returns 0, and each later call finds the remembered failure instead of
    // reopening the file.
    if (!FontOf(g_defaultFont)) g_defaultFont = CreateTextFont(LogFont{});
    return g_defaultFont;
}

// A view, so that finding a cached font (every text run) allocates nothing.
std::string_view FaceOf(const LogFont& request) {
    // The name may fill all 32 bytes without a terminator, so its length is bounded by the array.
    const char* end =
        static_cast<const char*>(std::memchr(request.faceName, 0, sizeof request.faceName));
    return std::string_view(request.faceName,
                            end ? static_cast<std::size_t>(end - request.faceName) : sizeof request.faceName);
}

// A hit needs the same font id and the same string. A miss renders white, blended, and converts it
// to ARGB8888 so that each pixel's alpha is its top byte; the result overwrites the oldest
// rendering. An empty string or an unopened font gives nullptr.
const RenderedText* Render(int font, const char* text) {
    for (const RenderedText& t : g_texts) {
        if (t.used && t.font == font && t.text == text) return &t;
    }
    CachedFont* f = FontOf(font);
    if (!f || !f->ttf || text[0] == 0) return nullptr;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f->ttf, text, SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return nullptr;
    RenderedText& t = g_texts[g_nextTextSlot];
    g_nextTextSlot = (g_nextTextSlot + 1) % kTextSlots;
    t.used = true;
    t.font = font;
    t.text = text;
    t.width = argb->w;
    // Rows below the font's cell are dropped, so the drawn text never extends past the height that
    // TextFontCellHeight reports.
    t.height = std::min(argb->h, f->cellHeight);
    t.coverage.assign(static_cast<std::size_t>(t.width) * t.height, 0);
    SDL_LockSurface(argb);
    for (int y = 0; y < t.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < t.width; ++x)
            t.coverage[static_cast<std::size_t>(y) * t.width + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return &t;
}

struct Rgb {
    int r, g, b;
};

Rgb FromColorRef(COLORREF c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}

Rgb ReadPixel(const Surface& s, const std::uint8_t* p) {
    if (s.bitsPerPixel == 16) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // The 5- and 6-bit channels are widened by repeating their top bits, so full scale maps to
        // 255: 31 becomes 248 | 7.
        return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
    }
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
}

void WritePixel(const Surface& s, std::uint8_t* p, Rgb c) {
    if (s.bitsPerPixel == 16) {
        auto v = static_cast<std::uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
        std::memcpy(p, &v, 2);
        return;
    }
    auto v = static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b);
    std::memcpy(p, &v, 4);
}

// Rounded blend with coverage `a` from 0 to 255: white over black at a = 128 gives (32640 + 127) /
// 255 = 128.
int Mix(int over, int under, int a) { return (over * a + under * (255 - a) + 127) / 255; }

// Refuses surfaces whose buffer is smaller than pitch times height, so the row arithmetic below
// stays inside `pixels`.
bool Drawable(const Surface& s) {
    if (s.bitsPerPixel != 16 && s.bitsPerPixel != 32) return false;
    if (s.width <= 0 || s.height <= 0) return false;
    if (s.pitch < s.width * (s.bitsPerPixel / 8)) return false;
    return s.pixels.size() >= static_cast<std::size_t>(s.pitch) * s.height;
}

}  // namespace

int CreateTextFont(const LogFont& request) {
    std::string_view face = FaceOf(request);
    // Weights of 600 and above are bold, so FW_DONTCARE and FW_NORMAL draw regular and FW_BOLD
    // draws bold. Width, escapement and the other fields are not part of the key.
    bool bold = request.weight >= 600;
    bool italic = request.italic != 0;
    bool underline = request.underline != 0;
    for (int i = 0; i < kFontSlots; ++i) {
        const CachedFont& f = g_fonts[i];
        if (f.used && f.face == face && f.height == request.height && f.bold == bold &&
            f.italic == italic && f.underline == underline)
            return f.ttf ? i + 1 : 0;
    }
    int slot = g_nextFontSlot;
    g_nextFontSlot = (g_nextFontSlot + 1) % kFontSlots;
    CachedFont& f = g_fonts[slot];
    // The evicted font is closed and its renderings are dropped, and the default id is cleared if
    // it pointed here.
    if (f.ttf) TTF_CloseFont(f.ttf);
    ForgetTextsOf(slot + 1);
    if (g_defaultFont == slot + 1) g_defaultFont = 0;
    f = CachedFont{};
    f.used = true;
    f.face = face;
    f.height = request.height;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    // A face that cannot be opened is remembered too, so it is not looked for on every call.
    return OpenFont(f) ? slot + 1 : 0;
}

int TextFontCellHeight(int font) {
    const CachedFont* f = FontOf(font ? font : DefaultFont());
    return f && f->ttf ? f->cellHeight : 0;
}

void MeasureTextUtf8(int font, const char* text, int* width, int* height) {
    // An id that names no slot falls back to the default font.
    int id = FontOf(font) ? font : DefaultFont();
    const RenderedText* t = text ? Render(id, text) : nullptr;
    *width = t ? t->width : 0;
    *height = TextFontCellHeight(id);
}

int TextOutUtf8(const TextDC& dc, int x, int y, const char* text) {
    if (!dc.surface || !text || !Drawable(*dc.surface)) return 0;
    Surface& s = *dc.surface;
    int font = FontOf(dc.font) ? dc.font : DefaultFont();
    const RenderedText* t = Render(font, text);
    if (!t) return 0;
    int cellHeight = TextFontCellHeight(font);
    int bytes = s.bitsPerPixel / 8;
    // The area drawn is the rendering's width by the font's cell height, clipped to the surface;
    // rows past the rendering's height have coverage 0.
    int left = std::max(x, 0), right = std::min(x + t->width, s.width);
    int top = std::max(y, 0), bottom = std::min(y + cellHeight, s.height);
    Rgb fg = FromColorRef(dc.textColor), bg = FromColorRef(dc.bkColor);
    // The key scan is forgotten before any pixel changes, as every write into a surface requires.
    ForgetKeyScan(&s);
    for (int py = top; py < bottom; ++py) {
        std::uint8_t* row = s.pixels.data() + static_cast<std::size_t>(py) * s.pitch;
        int ty = py - y;
        for (int px = left; px < right; ++px) {
            std::uint8_t* p = row + static_cast<std::size_t>(px) * bytes;
            int a = ty < t->height ? t->coverage[static_cast<std::size_t>(ty) * t->width + (px - x)] : 0;
            // Opaque mode writes every pixel of the cell, with the background where coverage is 0;
            // transparent mode leaves those pixels untouched.
            if (dc.bkMode == OPAQUE) {
                WritePixel(s, p, {Mix(fg.r, bg.r, a), Mix(fg.g, bg.g, a), Mix(fg.b, bg.b, a)});
            } else if (a != 0) {
                Rgb under = ReadPixel(s, p);
                WritePixel(s, p, {Mix(fg.r, under.r, a), Mix(fg.g, under.g, a), Mix(fg.b, under.b, a)});
            }
        }
    }
    // The full width is returned even when part of the text was clipped.
    return t->width;
}

// Every font id handed out before this call stops naming a font, because all slots become unused.
void CloseTextFonts() {
    for (RenderedText& t : g_texts) t = RenderedText{};
    for (CachedFont& f : g_fonts) {
        if (f.ttf) TTF_CloseFont(f.ttf);
        f = CachedFont{};
    }
    g_nextFontSlot = 0;
    g_nextTextSlot = 0;
    g_defaultFont = 0;
    if (g_ttfStarted) {
        TTF_Quit();
        g_ttfStarted = false;
    }
}

void EnumFontFaces(bool (*visit)(const FontFace& face)) {
    if (!StartTtf()) return;
    // The system's font folders; the scan looks at a bounded number of files.
    constexpr int kMaxFiles = 2000;
    constexpr int kMaxFacesPerFile = 16;
    std::vector<std::filesystem::path> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
        roots.push_back(std::filesystem::path(home) / ".local/share/fonts");
        roots.push_back(std::filesystem::path(home) / ".fonts");
    }
    // One entry per family; a family counts as Japanese when any of its fonts has kana.
    std::map<std::string, std::uint8_t> families;
    int files = 0;
    for (const std::filesystem::path& root : roots) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied, ec);
        // An error opening or advancing a folder ends that root's walk silently.
        for (; !ec && it != std::filesystem::recursive_directory_iterator() && files < kMaxFiles; it.increment(ec)) {
            std::error_code fileError;
            if (!it->is_regular_file(fileError)) continue;
            std::string ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") continue;
            ++files;
            const std::string path = it->path().string();
            long faces = 1;
            // `faces` starts at 1 and is corrected by the first face that opens, so a single-face
            // file is opened only once.
            for (long index = 0; index < faces && index < kMaxFacesPerFile; ++index) {
                TTF_Font* font = TTF_OpenFontIndex(path.c_str(), 12, index);
                if (!font) break;
                faces = TTF_FontFaces(font);
                const char* family = TTF_FontFaceFamilyName(font);
                if (family && family[0]) {
                    // A face with あ counts as Japanese, one without 'A' as symbol, and any other
                    // as ANSI.
                    std::uint8_t charSet = ANSI_CHARSET;
                    if (TTF_GlyphIsProvided32(font, 0x3042))  // あ
                        charSet = SHIFTJIS_CHARSET;
                    else if (!TTF_GlyphIsProvided32(font, 'A'))
                        charSet = SYMBOL_CHARSET;
                    auto [entry, added] = families.emplace(family, charSet);
                    // When families merge, Japanese always wins and a symbol entry gives way to
                    // any other, so ANSI is replaced only by Japanese.
                    if (!added && (charSet == SHIFTJIS_CHARSET || entry->second == SYMBOL_CHARSET))
                        entry->second = charSet;
                }
                TTF_CloseFont(font);
            }
        }
    }
    // std::map orders the names bytewise. The name pointer is valid only during the call to
    // `visit`.
    for (const auto& [name, charSet] : families) {
        if (!visit(FontFace{name.c_str(), charSet})) break;
    }
}

}  // namespace platform
