/*
 * Implements the canvas: images hold float RGB pixels, and every filled shape goes through
 * FillShape, which tests a 4x4 grid of points per pixel against a shape test given as a lambda and
 * blends the paint colour at the pixel centre by the share of points inside. Glows add light
 * instead of blending. Black is the transparent colour, and IsOpaque, Paste and FinishSprite all
 * use the same threshold of 16 on the brightest channel. Lettering needs OpenFonts first, to start
 * SDL_ttf, and CloseFonts afterwards to free the shared font cache. EncodeBmp rounds and clamps
 * again, so unfinished images still encode.
 */
#include "canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <utility>

// Both colours are c, so Flat gives the same colour even if the kind is later changed.
Paint Flat(Rgb c) { return Paint{PaintKind::Flat, c, c, 0, 0, 0, 0}; }
// The gradient runs from (0,y0) to (0,y1), so dx is 0 and t depends only on y: with y0=0 and
// y1=10, a pixel at y=5 gets t=0.5.
Paint Vertical(Rgb top, Rgb bottom, float y0, float y1) {
    return Paint{PaintKind::Linear, top, bottom, 0, y0, 0, y1};
}
// The radius is kept in the x1 field, which PaintAt reads for Radial.
Paint Radial(Rgb centre, Rgb edge, float cx, float cy, float r) {
    return Paint{PaintKind::Radial, centre, edge, cx, cy, r, 0};
}

Rgb Mix(Rgb a, Rgb b, float t) {
    // Clamping makes gradients saturate: points past either end of a Linear paint get exactly c0
    // or c1.
    t = std::clamp(t, 0.0f, 1.0f);
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float k) { return Rgb{a.r * k, a.g * k, a.b * k}; }

Rgb PaintAt(const Paint& p, float x, float y) {
    switch (p.kind) {
        case PaintKind::Flat:
            return p.c0;
        case PaintKind::Linear: {
            const float dx = p.x1 - p.x0, dy = p.y1 - p.y0;
            const float len2 = dx * dx + dy * dy;
            // t projects the point onto the gradient vector and divides by its squared length; a
            // zero-length vector gives c0 everywhere.
            const float t = len2 > 0 ? ((x - p.x0) * dx + (y - p.y0) * dy) / len2 : 0.0f;
            return Mix(p.c0, p.c1, t);
        }
        case PaintKind::Radial: {
            const float d = std::sqrt((x - p.x0) * (x - p.x0) + (y - p.y0) * (y - p.y0));
            // A radius of zero or less gives the edge colour c1 everywhere.
            return Mix(p.c0, p.c1, p.x1 > 0 ? d / p.x1 : 1.0f);
        }
    }
    return p.c0;
}

Image MakeImage(int w, int h, Rgb fill) {
    Image img;
    img.w = w;
    img.h = h;
    // Casting to size_t before multiplying keeps w*h from overflowing int.
    img.px.assign(static_cast<std::size_t>(w) * h, fill);
    return img;
}

void BlendPixel(Image& img, int x, int y, Rgb c, float a) {
    // Pixels outside the image and zero or negative alpha are ignored, and alpha above 1 is
    // capped, so callers need not clip.
    if (x < 0 || y < 0 || x >= img.w || y >= img.h || a <= 0) return;
    Rgb& d = img.px[static_cast<std::size_t>(y) * img.w + x];
    d = Mix(d, c, std::min(a, 1.0f));
}

void AddPixel(Image& img, int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h || a <= 0) return;
    Rgb& d = img.px[static_cast<std::size_t>(y) * img.w + x];
    // The light is added channel by channel and saturates at 255; alpha is not capped, so an
    // intensity above 1 brightens more.
    d.r = std::min(255.0f, d.r + c.r * a);
    d.g = std::min(255.0f, d.g + c.g * a);
    d.b = std::min(255.0f, d.b + c.b * a);
}

bool IsOpaque(const Image& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return false;
    const Rgb& p = img.px[static_cast<std::size_t>(y) * img.w + x];
    // 16 is also the lowest cutoff FinishSprite allows, so every pixel a finished sprite keeps
    // counts as opaque here.
    return std::max({p.r, p.g, p.b}) >= 16.0f;
}

namespace {

// Covers the box [x0,x1) x [y0,y1) with the shape given by `inside`, 16 samples per pixel.
template <typename Inside>
void FillShape(Image& img, float bx0, float by0, float bx1, float by1, const Paint& p, Inside inside) {
    // The box is clipped to the image; ceil on the far edge can add one extra row or column, and
    // the shape test rejects it.
    const int x0 = std::max(0, static_cast<int>(std::floor(bx0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(by0)));
    const int x1 = std::min(img.w - 1, static_cast<int>(std::ceil(bx1)));
    const int y1 = std::min(img.h - 1, static_cast<int>(std::ceil(by1)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int n = 0;
            // Sample points lie at 0.125, 0.375, 0.625 and 0.875 of the pixel, so if 8 of 16 fall
            // inside, the pixel is blended at 0.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) ++n;
            if (n == 0) continue;
            // The paint is read once at the pixel centre, not at each sample.
            BlendPixel(img, x, y, PaintAt(p, x + 0.5f, y + 0.5f), n / 16.0f);
        }
    }
}

bool InPolygon(const std::vector<Pt>& pts, float x, float y) {
    bool in = false;
    const std::size_t n = pts.size();
    // Even-odd crossing test: j trails i, so every edge is checked, including the closing edge
    // from the last point back to the first. The straddle test excludes horizontal edges before
    // the division.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt a = pts[i], b = pts[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

void FillRect(Image& img, float x0, float y0, float x1, float y1, const Paint& p) {
    FillShape(img, x0, y0, x1, y1, p,
              [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
}

void FillCircle(Image& img, float cx, float cy, float r, const Paint& p) {
    FillEllipse(img, cx, cy, r, r, p);
}

void FillEllipse(Image& img, float cx, float cy, float rx, float ry, const Paint& p) {
    // Zero or negative radii draw nothing and keep the shape test from dividing by zero.
    if (rx <= 0 || ry <= 0) return;
    FillShape(img, cx - rx, cy - ry, cx + rx, cy + ry, p, [&](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    });
}

void FillRing(Image& img, float cx, float cy, float r0, float r1, const Paint& p) {
    FillShape(img, cx - r1, cy - r1, cx + r1, cy + r1, p, [&](float x, float y) {
        const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // Both radii are inclusive; if r0 is greater than r1, no point passes.
        return d2 >= r0 * r0 && d2 <= r1 * r1;
    });
}

void FillPolygon(Image& img, const std::vector<Pt>& pts, const Paint& p) {
    // Fewer than three points enclose no area, so nothing is drawn.
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Pt& q : pts) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    FillShape(img, x0, y0, x1, y1, p, [&](float x, float y) { return InPolygon(pts, x, y); });
}

void FillMirrored(Image& img, const std::vector<Pt>& pts, float axis, const Paint& p) {
    FillPolygon(img, pts, p);
    std::vector<Pt> m = pts;
    // Reflection about x = axis: with axis 16, x=10 becomes 22.
    for (Pt& q : m) q.x = 2 * axis - q.x;
    Paint mp = p;
    // The paint is mirrored too so gradients stay symmetric. Radial moves only its centre, because
    // x1 holds the radius; Linear mirrors both ends.
    if (mp.kind != PaintKind::Flat) {
        mp.x0 = 2 * axis - mp.x0;
        if (mp.kind == PaintKind::Linear) mp.x1 = 2 * axis - mp.x1;
    }
    FillPolygon(img, m, mp);
}

void Line(Image& img, float x0, float y0, float x1, float y1, float width, const Paint& p) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A zero-length line draws a round dot with diameter equal to the width.
    if (len <= 0) {
        FillCircle(img, x0, y0, width / 2, p);
        return;
    }
    const float hw = width / 2;
    FillShape(img, std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw,
              std::max(y0, y1) + hw, p, [&](float x, float y) {
                  // t finds the nearest point on the segment, clamped to its ends, so the stroke
                  // gets round caps.
                  float t = ((x - x0) * dx + (y - y0) * dy) / (len * len);
                  t = std::clamp(t, 0.0f, 1.0f);
                  const float ex = x0 + dx * t - x, ey = y0 + dy * t - y;
                  return ex * ex + ey * ey <= hw * hw;
              });
}

void GlowEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb c, float intensity,
                 float falloff) {
    if (rx <= 0 || ry <= 0) return;
    // Glows sample only pixel centres, with no supersampling; the box is truncated and padded by
    // one pixel.
    const int x0 = std::max(0, static_cast<int>(cx - rx)), x1 = std::min(img.w - 1, static_cast<int>(cx + rx) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - ry)), y1 = std::min(img.h - 1, static_cast<int>(cy + ry) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0f) continue;
            // At normalised distance d=0.5 with falloff 2, the added light is 0.25 times the
            // intensity.
            AddPixel(img, x, y, c, intensity * std::pow(1.0f - d, falloff));
        }
}

void Glow(Image& img, float cx, float cy, float r, Rgb c, float intensity, float falloff) {
    GlowEllipse(img, cx, cy, r, r, c, intensity, falloff);
}

void Paste(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.h; ++sy)
        for (int sx = 0; sx < src.w; ++sx) {
            // Pixels are copied, not blended, and near-black source pixels are skipped as
            // transparent.
            if (!IsOpaque(src, sx, sy)) continue;
            const int dx = x + sx, dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            dst.px[static_cast<std::size_t>(dy) * dst.w + dx] = src.px[static_cast<std::size_t>(sy) * src.w + sx];
        }
}

std::uint32_t NextU32(Rng& r) {
    // The state moves forward on every call, so one seed always gives the same sequence; the
    // result is the top 32 bits of the mixed value.
    std::uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}
// The top 24 bits divided by 2^24 give a float in [0,1) that never rounds up to 1.
float NextFloat(Rng& r) { return (NextU32(r) >> 8) / 16777216.0f; }
float NextRange(Rng& r, float a, float b) { return a + (b - a) * NextFloat(r); }

namespace {

float Hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Dividing by 0xFFFFFF maps the largest hash to exactly 1.0, so the range is [0,1] including
    // both ends.
    return (h & 0xFFFFFF) / 16777215.0f;
}

int Wrap(int v, int period) {
    if (period <= 0) return v;
    // The % operator in C++ can return a negative value, so it is moved into range: Wrap(-1, 8) is
    // 7.
    v %= period;
    return v < 0 ? v + period : v;
}

}  // namespace

float Noise2(float x, float y, std::uint32_t seed, int periodY) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Smoothstep weighting 3t²−2t³: t=0.25 becomes 0.15625, and t=0.5 stays 0.5.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // Only the y lattice wraps; x is never periodic.
    const int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
    const float a = Hash2(ix, y0, seed), b = Hash2(ix + 1, y0, seed);
    const float c = Hash2(ix, y1, seed), d = Hash2(ix + 1, y1, seed);
    // Interpolates along x on rows y0 and y1, then between those two rows by ty.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, std::uint32_t seed, int octaves, int periodY) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed.
        sum += amp * Noise2(x, y, seed + o * 7919u, periodY);
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        // Frequency and period double together, so every octave repeats over the same distance in
        // y and the sum stays tileable.
        periodY *= 2;
    }
    // Dividing by the total amplitude keeps the result in [0,1]; three octaves give a total of
    // 0.875.
    return sum / norm;
}

// --- Lettering --------------------------------------------------------------------------------

namespace {

// Indexed by the `font` argument of the lettering functions.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
};

std::map<std::pair<int, int>, TTF_Font*>& FontCache() {
    static std::map<std::pair<int, int>, TTF_Font*> cache;
    return cache;
}

TTF_Font* GetFont(int font, int size) {
    auto key = std::make_pair(font, size);
    auto it = FontCache().find(key);
    if (it != FontCache().end()) return it->second;
    // A failed open stores nullptr as well, so a missing file is not retried for that key.
    TTF_Font* f = TTF_OpenFont(kFontFiles[font], size);
    FontCache()[key] = f;
    return f;
}

// Blends the coverage of one rendered run into the image, coloured by `fill`.
void BlendSurface(Image& img, SDL_Surface* s, int ox, int oy, const Paint& fill, bool useFill, Rgb solid) {
    // Converting to ARGB8888 puts coverage in the top byte, whatever format SDL_ttf rendered in;
    // rows are read through pitch because they may be padded.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return;
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < conv->w; ++x) {
            const float a = ((row[x] >> 24) & 0xFF) / 255.0f;
            if (a <= 0) continue;
            // The fill is read in image coordinates, so one gradient spans the whole string; the
            // outline pass uses the solid colour.
            const Rgb c = useFill ? PaintAt(fill, ox + x + 0.5f, oy + y + 0.5f) : solid;
            BlendPixel(img, ox + x, oy + y, c, a);
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
}

}  // namespace

bool OpenFonts() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return false;
    // Opening all three fonts at size 12 checks that each file loads; the handles stay in the
    // cache.
    for (int f = 0; f < 3; ++f)
        if (!GetFont(f, 12)) return false;
    return true;
}

void CloseFonts() {
    for (auto& kv : FontCache())
        if (kv.second) TTF_CloseFont(kv.second);
    FontCache().clear();
    // Fonts are closed before TTF_Quit, and the cache is cleared, so no stale handles remain.
    if (TTF_WasInit()) TTF_Quit();
}

int TextWidth(std::string_view text, int font, int size) {
    TTF_Font* f = GetFont(font, size);
    int w = 0, h = 0;
    // A string copy gives SDL_ttf the NUL-terminated text a string_view may lack; an unusable font
    // or failed measurement gives width 0.
    if (!f || TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return w;
}

void DrawText(Image& img, std::string_view text, int font, int size, float x, float y, Align align,
              const Paint& fill, Rgb outline, int outlineW) {
    TTF_Font* f = GetFont(font, size);
    if (!f || text.empty()) return;
    const std::string s(text);
    const int w = TextWidth(text, font, size);
    int ox = static_cast<int>(x);
    // With x=100 and w=41, ox is int(79.5) = 79.
    if (align == Align::Centre) ox = static_cast<int>(x - w / 2.0f);
    if (align == Align::Right) ox = static_cast<int>(x) - w;
    const int oy = static_cast<int>(y);
    const SDL_Color white{255, 255, 255, 255};
    if (outlineW > 0) {
        // SDL_ttf's outline grows each glyph by outlineW on every side, hence the -outlineW shift.
        // It is drawn first so the fill covers it, then reset because the cached font is shared.
        TTF_SetFontOutline(f, outlineW);
        if (SDL_Surface* o = TTF_RenderUTF8_Blended(f, s.c_str(), white)) {
            BlendSurface(img, o, ox - outlineW, oy - outlineW, fill, false, outline);
            SDL_FreeSurface(o);
        }
        TTF_SetFontOutline(f, 0);
    }
    if (SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), white)) {
        BlendSurface(img, t, ox, oy, fill, true, {});
        SDL_FreeSurface(t);
    }
}

namespace {

// 5x7 digit glyphs, one row per byte, bit 4 = leftmost pixel.
const std::uint8_t kTinyDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x06, 0x08, 0x10, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

}  // namespace

void DrawTinyDigit(Image& img, int x, int y, int digit, Rgb c) {
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (kTinyDigits[digit][row] & (0x10 >> col)) {
                BlendPixel(img, x + col + 1, y + row + 1, Scale(c, 0.35f), 1.0f);  // drop shadow
                // The top three rows are lightened 30% toward white.
                BlendPixel(img, x + col, y + row, Mix(c, Rgb{255, 255, 255}, row < 3 ? 0.3f : 0.0f), 1.0f);
            }
}

// --- Output -----------------------------------------------------------------------------------

void FinishSprite(Image& img, float cutoff) {
    // Channels are rounded before the test: with cutoff 40, a pixel (30,35,20) becomes black.
    cutoff = std::max(cutoff, 16.0f);
    for (Rgb& p : img.px) {
        p.r = std::clamp(std::round(p.r), 0.0f, 255.0f);
        p.g = std::clamp(std::round(p.g), 0.0f, 255.0f);
        p.b = std::clamp(std::round(p.b), 0.0f, 255.0f);
        if (std::max({p.r, p.g, p.b}) < cutoff) p = Rgb{0, 0, 0};
    }
}

void FinishOpaque(Image& img) {
    for (Rgb& p : img.px) {
        // A black pixel becomes (16,16,16).
        p.r = std::clamp(std::round(p.r), 16.0f, 255.0f);
        p.g = std::clamp(std::round(p.g), 16.0f, 255.0f);
        p.b = std::clamp(std::round(p.b), 16.0f, 255.0f);
    }
}

std::vector<std::uint8_t> EncodeBmp(const Image& img) {
    // BMP rows are padded to four bytes: a width of 5 needs 15 bytes, stored in 16.
    const int rowBytes = (img.w * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes) * img.h;
    // 54 bytes of headers: a 14-byte file header and a 40-byte info header.
    std::vector<std::uint8_t> out(54 + dataSize, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        out[at] = v & 0xFF;
        out[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(img.w));
    put32(22, static_cast<std::uint32_t>(img.h));  // positive height: bottom-up rows
    put16(26, 1);
    put16(28, 24);
    put32(30, 0);  // BI_RGB
    put32(34, dataSize);
    put32(38, 2835);  // 72 dpi
    put32(42, 2835);
    for (int y = 0; y < img.h; ++y) {
        // Image row y is stored as file row h-1-y, and each pixel is written in B, G, R order.
        std::uint8_t* row = out.data() + 54 + static_cast<std::size_t>(img.h - 1 - y) * rowBytes;
        for (int x = 0; x < img.w; ++x) {
            const Rgb& p = img.px[static_cast<std::size_t>(y) * img.w + x];
            row[x * 3 + 0] = static_cast<std::uint8_t>(std::clamp(std::round(p.b), 0.0f, 255.0f));
            row[x * 3 + 1] = static_cast<std::uint8_t>(std::clamp(std::round(p.g), 0.0f, 255.0f));
            row[x * 3 + 2] = static_cast<std::uint8_t>(std::clamp(std::round(p.r), 0.0f, 255.0f));
        }
    }
    return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // A directory error is ignored here; it shows up as a failed open just below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state after the write tells whether every byte was written.
    return static_cast<bool>(f);
}
