// Drawing primitives of the data generator: a float RGB canvas, anti-aliased shapes, glows,
// tileable noise, lettering through SDL_ttf, and the 24-bit BMP writer.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

struct Rgb {
    float r, g, b;
};

struct Image {
    int w = 0;
    int h = 0;
    std::vector<Rgb> px;
};

struct Pt {
    float x, y;
};

enum class PaintKind { Flat, Linear, Radial };

// Flat: c0. Linear: c0 at (x0,y0) to c1 at (x1,y1). Radial: c0 at centre (x0,y0) to c1 at radius x1.
struct Paint {
    PaintKind kind;
    Rgb c0;
    Rgb c1;
    float x0, y0, x1, y1;
};

Paint Flat(Rgb c);
Paint Vertical(Rgb top, Rgb bottom, float y0, float y1);
Paint Radial(Rgb centre, Rgb edge, float cx, float cy, float r);

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb a, float k);
Rgb PaintAt(const Paint& p, float x, float y);

Image MakeImage(int w, int h, Rgb fill = {0, 0, 0});
void BlendPixel(Image& img, int x, int y, Rgb c, float a);
void AddPixel(Image& img, int x, int y, Rgb c, float a);
bool IsOpaque(const Image& img, int x, int y);  // not (near) black

// Filled shapes, 4x4 supersampled edges.
void FillRect(Image& img, float x0, float y0, float x1, float y1, const Paint& p);
void FillCircle(Image& img, float cx, float cy, float r, const Paint& p);
void FillEllipse(Image& img, float cx, float cy, float rx, float ry, const Paint& p);
void FillRing(Image& img, float cx, float cy, float r0, float r1, const Paint& p);
void FillPolygon(Image& img, const std::vector<Pt>& pts, const Paint& p);
// Same polygon plus its mirror image about the vertical line x = axis.
void FillMirrored(Image& img, const std::vector<Pt>& pts, float axis, const Paint& p);
void Line(Image& img, float x0, float y0, float x1, float y1, float width, const Paint& p);
// Additive radial light: intensity * (1 - d/r)^falloff.
void Glow(Image& img, float cx, float cy, float r, Rgb c, float intensity, float falloff = 2.0f);
void GlowEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb c, float intensity,
                 float falloff = 2.0f);

// Copies src into dst at (x, y); black source pixels are skipped.
void Paste(Image& dst, const Image& src, int x, int y);

// Fixed pseudo-random sequence (splitmix64), so every run draws the same pictures.
struct Rng {
    std::uint64_t state;
};
std::uint32_t NextU32(Rng& r);
float NextFloat(Rng& r);                  // [0, 1)
float NextRange(Rng& r, float a, float b);

// Value noise in [0, 1], periodic in y with period `periodY` cells (0 = not periodic).
float Noise2(float x, float y, std::uint32_t seed, int periodY);
float Fbm(float x, float y, std::uint32_t seed, int octaves, int periodY);

// Lettering. `font` 0 = DejaVu Sans Bold, 1 = DejaVu Sans Mono Bold, 2 = DejaVu Serif Bold.
enum class Align { Left, Centre, Right };
bool OpenFonts();  // false when a font file is missing
void CloseFonts();
// Draws `text` with its top at y and x placed per `align`; an outline first when outlineW > 0.
void DrawText(Image& img, std::string_view text, int font, int size, float x, float y, Align align,
              const Paint& fill, Rgb outline = {0, 0, 0}, int outlineW = 0);
int TextWidth(std::string_view text, int font, int size);

// Small crisp digits (5x7 pixels) for the tiny score-line cells.
void DrawTinyDigit(Image& img, int x, int y, int digit, Rgb c);

// Final colour pass. Sprites: pixels whose brightest channel is under `cutoff` (at least 16) become
// exact black, the transparent colour, so nothing dark survives only in 24 bits; glowing pictures use a
// higher cutoff, which trims their faint fringes instead of leaving a dim halo. Opaque pictures: every
// channel raised to at least 16 so nothing turns transparent on a 16-bit display.
void FinishSprite(Image& img, float cutoff = 16.0f);
void FinishOpaque(Image& img);

std::vector<std::uint8_t> EncodeBmp(const Image& img);
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
