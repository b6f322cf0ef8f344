// The pictures: one drawing mechanism per kind of picture, each with a const table of instances.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "art_ids.h"
#include "datagen.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// Angles stay in double so sums such as rot + kPi * i / points keep their precision, and only the
// result is narrowed to float for the pixel arithmetic of the callers.
float Sin(double a) { return static_cast<float>(std::sin(a)); }
float Cos(double a) { return static_cast<float>(std::cos(a)); }

// Moves c toward white by weight k through Mix; DrawCoin's highlight uses k = 0.8, so the spot
// ends up much nearer white than the coin's light tone.
Rgb Lighten(Rgb c, float k) { return Mix(c, kWhite, k); }
// Caps each channel at 255 from above only. It follows Scale(base, 1.25f) in the craft gradients:
// a trim channel of 230 becomes 287.5, and this brings it back to 255. Inputs here are never
// negative, so there is no lower bound.
Rgb Clamp(Rgb c) {
    return Rgb{std::min(c.r, 255.0f), std::min(c.g, 255.0f), std::min(c.b, 255.0f)};
}

// Turns p about c by a radians with the usual rotation matrix. Image y runs down, so a positive
// angle turns clockwise on screen: p = (c.x + 1, c.y) with a = kPi / 2 lands at (c.x, c.y + 1),
// one pixel below c.
Pt Rotate(Pt p, Pt c, double a) {
    const float s = Sin(a), co = Cos(a);
    const float dx = p.x - c.x, dy = p.y - c.y;
    return Pt{c.x + dx * co - dy * s, c.y + dx * s + dy * co};
}

// Builds 2 * points vertices that alternate between radius r0 (even i) and r1 (odd i), kPi /
// points apart. With points = 5 they are 36 degrees apart. Vertex 0 sits at -kPi / 2, straight up
// on screen, plus rot. With r0 == r1 the result is a regular polygon with 2 * points corners.
std::vector<Pt> StarPoints(float cx, float cy, float r0, float r1, int points, double rot) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        const double a = rot + kPi * i / points - kPi / 2;
        const float r = (i % 2 == 0) ? r0 : r1;
        pts.push_back(Pt{cx + Cos(a) * r, cy + Sin(a) * r});
    }
    return pts;
}

// Darkens pixels on the silhouette edge, so sprites read against any background.
void Outline(Image& img, float k) {
    // The test reads this untouched copy, so every pixel is judged against the picture as it was
    // before this pass. Darkening one pixel can then never change the test for its neighbours, and
    // the scan order does not matter.
    Image src = img;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            if (!IsOpaque(src, x, y)) continue;
            // A pixel is on the edge when any of its four direct neighbours is not opaque;
            // diagonal neighbours do not count. A one-pixel-wide line is therefore darkened along
            // its whole length.
            if (!IsOpaque(src, x - 1, y) || !IsOpaque(src, x + 1, y) || !IsOpaque(src, x, y - 1) ||
                !IsOpaque(src, x, y + 1)) {
                Rgb& p = img.px[static_cast<std::size_t>(y) * img.w + x];
                // Scales the pixel in place by k. DrawCoin's k = 0.6 turns a channel of 200 into
                // 120.
                p = Scale(p, k);
            }
        }
}

// ---------------------------------------------------------------------------------------------
// Placeholders for pictures the game loads but never draws.

void DrawPlaceholder(Image& img) {
    // Draws a light frame two pixels wide around a darker field, crossed by two 1.5-pixel
    // diagonals that stop four pixels short of each corner.
    FillRect(img, 0, 0, img.w, img.h, Flat({170, 170, 180}));
    FillRect(img, 2, 2, img.w - 2, img.h - 2, Flat({96, 96, 104}));
    Line(img, 4, 4, img.w - 4, img.h - 4, 1.5f, Flat({64, 64, 72}));
    Line(img, img.w - 4, 4, 4, img.h - 4, 1.5f, Flat({64, 64, 72}));
}

// ---------------------------------------------------------------------------------------------
// Coins.

struct CoinDef {
    Rgb light, dark, emblem;
};
// Indexed by the asset's index in DrawAsset: entry 0 is the gold coin, entry 1 the silver one.
const CoinDef kCoins[] = {
    {{255, 236, 130}, {190, 120, 20}, {255, 250, 210}},  // gold, the one the enemies drop
    {{235, 240, 250}, {120, 130, 150}, {255, 255, 255}},  // silver
};

void DrawCoin(Image& img, const CoinDef& c) {
    // The radius is one pixel short of half the width, so the disc and its outline stay inside the
    // picture. A 32-pixel coin gets cx = 16 and r = 15. cy comes from the height, so the disc is
    // centred only on a square picture.
    const float cx = img.w / 2.0f, cy = img.h / 2.0f, r = img.w / 2.0f - 1;
    // The gradient's centre sits 0.4 r up and to the left, with a reach of 1.6 r. The lit side
    // therefore faces the top left, matching the highlight spot drawn on 667.
    FillCircle(img, cx, cy, r, Radial(c.light, c.dark, cx - r * 0.4f, cy - r * 0.4f, r * 1.6f));
    // A darker ring between 0.72 r and 0.86 r frames the emblem. The star drawn next has an outer
    // radius of 0.6 r, which stays inside the ring.
    FillRing(img, cx, cy, r * 0.72f, r * 0.86f, Flat(Scale(c.dark, 0.8f)));
    // A five-point star with an inner radius of 0.26 r, moved half a pixel down so its top point
    // and the lower points sit evenly within the ring.
    FillPolygon(img, StarPoints(cx, cy + 0.5f, r * 0.6f, r * 0.26f, 5, 0), Radial(c.emblem, c.light, cx, cy, r * 0.6f));
    FillCircle(img, cx - r * 0.45f, cy - r * 0.45f, r * 0.16f, Flat(Lighten(c.light, 0.8f)));
    // The outline goes last, so it follows the finished silhouette, highlight included.
    Outline(img, 0.6f);
}

// ---------------------------------------------------------------------------------------------
// Explosions: strips of frames side by side.

enum class ExStyle { Fireball, Shockwave, Puff, Cycle, Sparkle };
// seed feeds two streams in DrawExplosionFrame. One is fixed per strip and places the blobs; the
// other changes with each frame and places the sparks.
struct ExplosionDef {
    ExStyle style;
    Rgb core, mid, smoke;
    std::uint32_t seed;
};
// Indexed by the asset's index. The style picks the branch in DrawExplosionFrame, and core, mid
// and smoke are the colours the fire fades through as t rises.
const ExplosionDef kExplosions[] = {
    {ExStyle::Sparkle, {255, 255, 220}, {255, 210, 60}, {255, 150, 30}, 11},     // coin burst
    {ExStyle::Fireball, {255, 255, 230}, {255, 170, 50}, {120, 70, 50}, 21},     // boss small bursts
    {ExStyle::Fireball, {255, 250, 200}, {255, 140, 30}, {110, 80, 70}, 31},     // enemy set B
    {ExStyle::Shockwave, {255, 240, 255}, {255, 70, 120}, {110, 50, 90}, 41},    // enemy set A
    {ExStyle::Puff, {255, 255, 240}, {255, 220, 90}, {150, 110, 70}, 51},        // puffs and sparks
    {ExStyle::Cycle, {255, 255, 220}, {255, 150, 40}, {200, 50, 20}, 61},        // big bursts
};

// t runs from 0 on the first frame to 1 on the last. Every blob draws its angle, distance and
// radius from rng before the thinning test on 702. A skipped blob therefore uses up the same
// numbers as a drawn one, so, with the layout stream seeded afresh each frame, the blobs that
// remain keep their places from frame to frame.
void DrawBlobFire(Image& img, float cx, float cy, float r, float t, const ExplosionDef& d, Rng& rng, int blobs) {
    const float heat = 1.0f - t;
    for (int i = 0; i < blobs; ++i) {
        const double a = NextRange(rng, 0, 2 * kPi);
        const float dist = r * NextRange(rng, 0.1f, 0.6f);
        const float br = r * NextRange(rng, 0.35f, 0.55f);
        const float bx = cx + Cos(a) * dist, by = cy + Sin(a) * dist;
        // The inner colour moves from core toward mid with weight 1.6 t and the outer from mid
        // toward smoke with 1.4 t. At t = 0.5 the weights are 0.8 and 0.7.
        Rgb inner = Mix(d.core, d.mid, t * 1.6f);
        Rgb outer = Mix(d.mid, d.smoke, t * 1.4f);
        // Past t = 0.55 both colours are pulled further into smoke with weight 2 (t - 0.55), which
        // reaches 0.9 at t = 1; the outer colour heads toward a smoke darkened to 0.6.
        if (t > 0.55f) {
            inner = Mix(inner, d.smoke, (t - 0.55f) * 2.0f);
            outer = Mix(outer, Scale(d.smoke, 0.6f), (t - 0.55f) * 2.0f);
        }
        // The test keeps blobs with an index below blobs * (1 - 0.45 t). With 9 blobs at t = 1
        // that limit is 4.95, so blobs 0 to 4 are drawn and 5 to 8 are skipped; at t = 0 all nine
        // are drawn.
        if (i >= blobs * (1.0f - 0.45f * t)) continue;  // the cloud thins out as it burns away
        // Each blob shrinks to three quarters of its radius by t = 1. Its gradient centre sits 0.2
        // of its radius up and to the left.
        FillCircle(img, bx, by, br * (1.0f - 0.25f * t), Radial(inner, outer, bx - br * 0.2f, by - br * 0.2f, br));
    }
    // The core glow shows only while heat > 0.1, that is t < 0.9. Its strength 0.7 heat squared
    // falls fast: 0.7 at t = 0, 0.175 at t = 0.5.
    if (heat > 0.1f) Glow(img, cx, cy, r * 1.1f, d.core, 0.7f * heat * heat, 1.6f);
}

// t = f / (frames - 1), so the first frame gets 0 and the last exactly 1. Frame 3 of 8 gets 3 / 7,
// about 0.43. A strip with a single frame uses t = 0.
void DrawExplosionFrame(Image& img, int ox, int cell, int f, int frames, const ExplosionDef& d) {
    const float cx = ox + cell / 2.0f, cy = cell / 2.0f;
    const float t = frames > 1 ? static_cast<float>(f) / (frames - 1) : 0.0f;
    // The spark stream is seeded with seed * 1000 + f, so sparks scatter differently on every
    // frame. The blob layout uses the plain seed, so it stays the same.
    Rng rng{d.seed * 1000u + static_cast<std::uint32_t>(f)};
    Rng layout{d.seed};  // same blob layout every frame, so the cloud grows instead of jumping
    // R is 0.44 of the cell, which leaves a small margin; the shockwave ring reaches 1.05 R =
    // 0.462 cell at t = 1, still inside half the cell.
    const float R = cell * 0.44f;
    switch (d.style) {
        case ExStyle::Fireball:
        case ExStyle::Shockwave: {
            // The radius grows with the square root of t, so the fire swells fast and then slows:
            // t = 0.25 already gives 0.65 R, and t = 1 gives R.
            const float r = R * (0.3f + 0.7f * std::sqrt(t));
            // Shockwave adds a thin ring, 14 percent of its radius thick, from t = 0.05 on. Its
            // radius grows linearly from 0.3 R.
            if (d.style == ExStyle::Shockwave && t > 0.05f) {
                const float rr = R * (0.3f + 0.75f * t);
                FillRing(img, cx, cy, rr * 0.86f, rr, Flat(Mix(d.core, d.mid, t)));
            }
            DrawBlobFire(img, cx, cy, r, t, d, layout, 9);
            // Up to t = 0.75, ten random streaks of 0.25 R each fly outward, starting at R (0.3 +
            // t) from the centre.
            for (int i = 0; i < 10 && t < 0.75f; ++i) {
                const double a = NextRange(rng, 0, 2 * kPi);
                const float l0 = R * (0.3f + t), l1 = l0 + R * 0.25f;
                Line(img, cx + Cos(a) * l0, cy + Sin(a) * l0, cx + Cos(a) * l1, cy + Sin(a) * l1, 1.5f,
                     Flat(Mix(d.core, d.mid, t)));
            }
            break;
        }
        // Puff is a smaller five-blob cloud growing from 0.35 R to 0.85 R, with six bright specks
        // thrown outward until t reaches 0.8.
        case ExStyle::Puff: {
            const float r = R * (0.35f + 0.5f * t);
            DrawBlobFire(img, cx, cy, r, t, d, layout, 5);
            for (int i = 0; i < 6 && t < 0.8f; ++i) {
                const double a = NextRange(rng, 0, 2 * kPi);
                const float l = R * (0.4f + 0.6f * t);
                FillCircle(img, cx + Cos(a) * l, cy + Sin(a) * l, 1.3f, Flat(d.core));
            }
            break;
        }
        case ExStyle::Cycle: {
            // A looping burst: same size every frame, the fire churns.
            Rng churn{d.seed + 7u * static_cast<std::uint32_t>(f)};
            // Here the layout stream is seeded per frame, so the cloud churns instead of growing.
            // t alternates between 0.15 on even frames and 0.25 on odd ones. The rays that follow
            // keep drawing from the same stream after the blobs.
            DrawBlobFire(img, cx, cy, R * 0.85f, 0.15f + 0.1f * (f % 2), d, churn, 14);
            for (int i = 0; i < 16; ++i) {
                const double a = NextRange(churn, 0, 2 * kPi);
                const float l0 = R * 0.5f, l1 = R * NextRange(churn, 0.8f, 1.0f);
                Line(img, cx + Cos(a) * l0, cy + Sin(a) * l0, cx + Cos(a) * l1, cy + Sin(a) * l1, 2.0f, Flat(d.mid));
            }
            Glow(img, cx, cy, R * 0.6f, kWhite, 0.6f, 2.0f);
            break;
        }
        // Eight four-point stars ride a circle that widens from 0.12 to 0.45 of the cell and turns
        // 1.5 radians over the strip. Each star shrinks from 6.5 pixels at t = 0 to 1.5 at t = 1.
        case ExStyle::Sparkle: {
            const float heat = 1.0f - t;
            const float rr = cell * (0.12f + 0.33f * t);
            for (int i = 0; i < 8; ++i) {
                const double a = 2 * kPi * i / 8 + t * 1.5;
                const float sx = cx + Cos(a) * rr, sy = cy + Sin(a) * rr;
                const float s = 5.0f * heat + 1.5f;
                FillPolygon(img, StarPoints(sx, sy, s, s * 0.3f, 4, t * 2), Flat(Mix(d.core, d.mid, t)));
            }
            // The centre star shrinks linearly to nothing at t = 0.5: at t = 0.25 it is 0.175 of
            // the cell.
            if (t < 0.5f) {
                const float s = cell * 0.35f * (1.0f - 2 * t);
                FillPolygon(img, StarPoints(cx, cy, s, s * 0.15f, 4, 0), Flat(d.core));
            }
            Glow(img, cx, cy, rr + 6, d.mid, 0.5f * heat, 1.5f);
            break;
        }
    }
}

// Frames are square cells as tall as the picture, and the count is the integer width over height:
// a 480 x 60 strip has 8 frames. Width beyond the last whole cell stays untouched.
void DrawExplosionStrip(Image& img, const ExplosionDef& d) {
    const int cell = img.h, frames = img.w / img.h;
    for (int f = 0; f < frames; ++f) DrawExplosionFrame(img, f * cell, cell, f, frames, d);
}

// ---------------------------------------------------------------------------------------------
// Special beam columns: 240 x 280, left half the left column, right half the right column.

struct BeamPalette {
    Rgb core, body, glow;
};
// Indexed by index / 100 in DrawBeamColumn: 0 is the beam, 1 gold, 2 dim.
const BeamPalette kBeamPalettes[] = {
    {{255, 255, 255}, {120, 230, 255}, {40, 120, 255}},  // the beam
    {{255, 255, 230}, {255, 210, 90}, {220, 110, 20}},   // gold
    {{220, 220, 240}, {120, 130, 170}, {60, 70, 110}},   // dim
};

// index carries the palette in its hundreds and the frame in the rest: 215 is the dim palette on
// frame 15, a strike frame. Both halves of the picture are drawn the same way, centred on x 60 and
// x 180.
void DrawBeamColumn(Image& img, int index) {
    const BeamPalette& p = kBeamPalettes[index / 100];
    const int frame = index % 100;  // 1..16; the beam strikes on 15 and 16
    const bool strike = frame >= 15;
    // The charge grows with the frame up to 1 at frame 14: frame 7 gives 0.5.
    const float charge = std::min(1.0f, frame / 14.0f);
    for (int half = 0; half < 2; ++half) {
        const float cx = half * 120 + 60.0f;
        // Seeded by frame and half, so the two columns differ yet every run draws the same streaks
        // and motes.
        Rng rng{static_cast<std::uint64_t>(frame * 2 + half + 100)};
        if (strike) {
            // The strike is 40 pixels wide on frame 15 and narrows to 32 on frame 16. Body,
            // lighter middle and white core are layered at 1, 1/2 and 1/5 of that width.
            const float w = frame == 15 ? 40.0f : 32.0f;
            GlowEllipse(img, cx, 140, 60, 150, p.glow, 0.9f, 1.2f);
            FillRect(img, cx - w / 2, 6, cx + w / 2, 274, Vertical(p.body, p.body, 0, 280));
            FillRect(img, cx - w / 4, 2, cx + w / 4, 278, Flat(Lighten(p.body, 0.6f)));
            FillRect(img, cx - w / 10, 0, cx + w / 10, 280, Flat(p.core));
            // Fourteen horizontal streaks cross the beam at random heights and stick out 4 to 14
            // pixels on each side.
            for (int i = 0; i < 14; ++i) {
                const float y = NextRange(rng, 10, 270);
                Line(img, cx - w / 2 - NextRange(rng, 4, 14), y, cx + w / 2 + NextRange(rng, 4, 14), y, 2,
                     Flat(Lighten(p.body, 0.4f)));
            }
        } else {
            // While charging, the column widens from 2 to 12 pixels: at frame 7 it is 7 pixels
            // wide.
            const float w = 2 + 10 * charge;
            GlowEllipse(img, cx, 140, 10 + 30 * charge, 140, p.glow, 0.3f + 0.5f * charge, 1.5f);
            FillRect(img, cx - w / 2, 20, cx + w / 2, 260, Flat(p.body));
            FillRect(img, cx - w / 6, 14, cx + w / 6, 266, Flat(p.core));
            // energy rings climbing the column while it charges
            for (int k = 0; k < 4; ++k) {
                // Each ring climbs 17 pixels per frame, and the four rings are 70 pixels apart.
                // The added 560 keeps fmod's argument positive for every frame up to 14, and the
                // result is wrapped into y 20 to 260. Frame 1, ring 0: 803 mod 240 = 83, so y =
                // 103; frame 2 gives 86.
                const float y = std::fmod(260 - frame * 17.0f - k * 70.0f + 560.0f, 240.0f) + 20;
                FillRing(img, cx, y, 0, 0, Flat(p.core));
                GlowEllipse(img, cx, y, 8 + 16 * charge, 4 + 3 * charge, p.body, 0.9f, 1.0f);
            }
            // There are 6 + frame motes, scattered sideways by up to 20 charge pixels. On frame 1
            // that is about 1.4 pixels, so the motes still hug the column.
            for (int i = 0; i < 6 + frame; ++i) {
                const float y = NextRange(rng, 20, 260), dx = NextRange(rng, -20, 20) * charge;
                FillCircle(img, cx + dx, y, 1.4f, Flat(p.core));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Crafts: the ship, the enemies and the bosses, described as parts in a unit frame.
// u runs -1..1 across the box, v 0..1 down it.

enum class Shape { Poly, Ellipse, Star, Turret, Light };
// ToneColour picks a palette colour by tone. Hull, Dark and Accent also mark plate in the mask
// built by DrawCraftInBox, and Glow and Canopy parts are drawn a second time over the detail.
enum class Tone { Hull, Dark, Accent, Trim, Canopy, Glow };

// One part of a design in the unit frame. A part with mirror set is drawn a second time with u
// negated, so only the right half of a symmetric craft is written out.
struct CraftPart {
    Shape shape;
    Tone tone;
    bool mirror;
    std::vector<Pt> p;  // Poly: points. Ellipse: centre, radii. Star: centre, (outer, inner), (points, turn).
                        // Turret: centre, (radius, -). Light: centre, (radius, -).
};

struct CraftPalette {
    Rgb hull, dark, accent, trim, canopy, glow;
};

// panel and greebles are read only by DetailCraft. A design with 0 and 0 gets neither seams nor
// details.
struct CraftDesign {
    std::vector<CraftPart> parts;
    int panel;     // plate size in pixels for the panel seams, 0 = none
    int greebles;  // small surface details
};

// The player ship; cockpit at (30, 34) of the 60 x 70 frame, where every hit box centres.
const CraftDesign kShipDesign = {{
    {Shape::Poly, Tone::Hull, true, {{0.15f, 0.42f}, {0.95f, 0.74f}, {0.95f, 0.86f}, {0.2f, 0.84f}}},
    {Shape::Poly, Tone::Accent, true, {{0.45f, 0.62f}, {0.93f, 0.78f}, {0.93f, 0.83f}, {0.45f, 0.7f}}},
    {Shape::Poly, Tone::Trim, true, {{0.72f, 0.5f}, {0.8f, 0.5f}, {0.8f, 0.78f}, {0.72f, 0.78f}}},
    {Shape::Poly, Tone::Dark, true, {{0.18f, 0.64f}, {0.44f, 0.97f}, {0.2f, 0.97f}}},
    {Shape::Poly, Tone::Hull, true, {{0.0f, 0.0f}, {0.12f, 0.1f}, {0.23f, 0.42f}, {0.23f, 0.86f}, {0.15f, 0.95f}, {0.0f, 0.95f}}},
    {Shape::Poly, Tone::Accent, true, {{0.0f, 0.06f}, {0.07f, 0.12f}, {0.09f, 0.3f}, {0.0f, 0.3f}}},
    {Shape::Poly, Tone::Dark, true, {{0.03f, 0.92f}, {0.17f, 0.92f}, {0.17f, 1.0f}, {0.03f, 1.0f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0.0f, 0.486f}, {0.13f, 0.12f}}},
}, 0, 0};

// Parts are drawn in list order, each over the ones before. Here the dark rim ellipse goes first
// and the hull, canopy and glow follow, so only the rim's outer band shows.
const CraftDesign kSzak1Design = {{  // saucer drone
    {Shape::Ellipse, Tone::Dark, false, {{0, 0.52f}, {0.96f, 0.22f}}},
    {Shape::Poly, Tone::Accent, true, {{0.5f, 0.5f}, {0.98f, 0.82f}, {0.58f, 0.66f}}},
    {Shape::Ellipse, Tone::Hull, false, {{0, 0.45f}, {0.74f, 0.36f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.36f}, {0.36f, 0.2f}}},
    {Shape::Ellipse, Tone::Glow, false, {{0, 0.68f}, {0.2f, 0.09f}}},
}, 0, 0};

const CraftDesign kSzak2Design = {{  // dart fighter, one engine
    {Shape::Poly, Tone::Accent, true, {{0.18f, 0.28f}, {0.95f, 0.1f}, {0.98f, 0.24f}, {0.25f, 0.64f}}},
    {Shape::Poly, Tone::Trim, true, {{0.84f, 0.13f}, {0.98f, 0.11f}, {0.98f, 0.42f}, {0.88f, 0.44f}}},
    {Shape::Poly, Tone::Hull, true, {{0, 0.08f}, {0.22f, 0.1f}, {0.3f, 0.45f}, {0.16f, 0.8f}, {0, 1.0f}}},
    {Shape::Poly, Tone::Dark, true, {{0, 0.0f}, {0.15f, 0.0f}, {0.19f, 0.14f}, {0, 0.14f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.62f}, {0.1f, 0.13f}}},
    {Shape::Light, Tone::Glow, true, {{0.93f, 0.42f}, {0.12f, 0}}},
}, 0, 0};

const CraftDesign kSzak3Design = {{  // wide delta, twin outboard engines
    {Shape::Poly, Tone::Hull, true, {{0, 0.22f}, {0.96f, 0.56f}, {0.96f, 0.7f}, {0, 0.8f}}},
    {Shape::Poly, Tone::Dark, true, {{0.5f, 0.0f}, {0.75f, 0.0f}, {0.78f, 0.56f}, {0.62f, 0.72f}, {0.47f, 0.56f}}},
    {Shape::Poly, Tone::Accent, true, {{0, 0.08f}, {0.2f, 0.14f}, {0.22f, 0.7f}, {0, 1.0f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.56f}, {0.09f, 0.1f}}},
    {Shape::Ellipse, Tone::Glow, true, {{0.625f, 0.66f}, {0.07f, 0.05f}}},
}, 0, 0};

const CraftDesign kSzak4Design = {{  // heavy gunship
    {Shape::Poly, Tone::Dark, true, {{0.3f, 0.0f}, {0.6f, 0.0f}, {0.62f, 0.4f}, {0.28f, 0.4f}}},
    {Shape::Ellipse, Tone::Hull, false, {{0, 0.52f}, {0.7f, 0.42f}}},
    {Shape::Poly, Tone::Accent, true, {{0.28f, 0.48f}, {0.98f, 0.58f}, {0.9f, 0.86f}, {0.35f, 0.8f}}},
    {Shape::Poly, Tone::Trim, true, {{0.68f, 0.68f}, {0.78f, 0.68f}, {0.78f, 1.0f}, {0.68f, 1.0f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.62f}, {0.2f, 0.13f}}},
    {Shape::Ellipse, Tone::Glow, false, {{0, 0.63f}, {0.12f, 0.05f}}},
}, 0, 0};

const CraftDesign kSzak5Design = {{  // forward-swept interceptor
    {Shape::Poly, Tone::Hull, true, {{0.16f, 0.52f}, {0.94f, 0.84f}, {0.98f, 0.97f}, {0.2f, 0.76f}}},
    {Shape::Poly, Tone::Accent, true, {{0.5f, 0.69f}, {0.9f, 0.86f}, {0.9f, 0.91f}, {0.5f, 0.76f}}},
    {Shape::Poly, Tone::Dark, true, {{0.33f, 0.0f}, {0.57f, 0.0f}, {0.57f, 0.46f}, {0.33f, 0.46f}}},
    {Shape::Poly, Tone::Hull, true, {{0, 0.04f}, {0.22f, 0.1f}, {0.24f, 0.7f}, {0, 0.99f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.7f}, {0.1f, 0.12f}}},
    {Shape::Ellipse, Tone::Glow, true, {{0.45f, 0.47f}, {0.08f, 0.03f}}},
}, 0, 0};

// For the Star part, (0.98, 0.5) are the outer and inner radii as fractions of half the box's
// shorter side, and (8, 0.06) gives eight points turned by 0.06 of a full turn.
const CraftDesign kSzak6Design = {{  // spinning star mine
    {Shape::Star, Tone::Hull, false, {{0, 0.5f}, {0.98f, 0.5f}, {8, 0.06f}}},
    {Shape::Ellipse, Tone::Dark, false, {{0, 0.5f}, {0.56f, 0.28f}}},
    {Shape::Ellipse, Tone::Accent, false, {{0, 0.5f}, {0.4f, 0.2f}}},
    {Shape::Ellipse, Tone::Glow, false, {{0, 0.5f}, {0.18f, 0.09f}}},
}, 0, 0};

// The mirrored Hull polygon starts and ends on u = 0, so DrawPart fills both halves as one
// twelve-point shape. The Dark polygon spanning u -0.2 to 0.2 is not mirrored and is drawn once.
const CraftDesign kCarrierDesign = {{  // big carrier
    {Shape::Poly, Tone::Dark, true, {{0.48f, 0.24f}, {0.96f, 0.3f}, {0.96f, 0.66f}, {0.48f, 0.72f}}},
    {Shape::Poly, Tone::Accent, true, {{0.55f, 0.3f}, {0.9f, 0.34f}, {0.9f, 0.42f}, {0.55f, 0.4f}}},
    {Shape::Poly, Tone::Hull, true, {{0, 0.02f}, {0.35f, 0.05f}, {0.5f, 0.2f}, {0.5f, 0.76f}, {0.3f, 0.95f}, {0, 0.99f}}},
    {Shape::Poly, Tone::Dark, false, {{-0.2f, 0.55f}, {0.2f, 0.55f}, {0.15f, 0.9f}, {-0.15f, 0.9f}}},
    {Shape::Ellipse, Tone::Trim, false, {{0, 0.25f}, {0.17f, 0.08f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.24f}, {0.11f, 0.03f}}},
    {Shape::Turret, Tone::Trim, true, {{0.3f, 0.44f}, {0.07f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.72f, 0.52f}, {0.08f, 0}}},
    {Shape::Light, Tone::Glow, false, {{0, 0.62f}, {0.07f, 0}}},
    {Shape::Light, Tone::Glow, false, {{0, 0.72f}, {0.07f, 0}}},
    {Shape::Light, Tone::Glow, false, {{0, 0.82f}, {0.07f, 0}}},
    {Shape::Light, Tone::Glow, true, {{0.94f, 0.32f}, {0.08f, 0}}},
}, 18, 40};

// u = +-0.25 maps to 0.375 and 0.625 of the box width, for example x 60 and 100 in a 160-pixel
// box.
const CraftDesign kBomberDesign = {{  // heavy bomber; its engines sit under the flames at u = +-0.25
    {Shape::Poly, Tone::Hull, true, {{0.12f, 0.35f}, {0.98f, 0.55f}, {0.98f, 0.68f}, {0.14f, 0.74f}}},
    {Shape::Poly, Tone::Accent, true, {{0.5f, 0.5f}, {0.95f, 0.58f}, {0.95f, 0.62f}, {0.5f, 0.56f}}},
    {Shape::Poly, Tone::Dark, true, {{0.6f, 0.4f}, {0.72f, 0.4f}, {0.74f, 0.76f}, {0.58f, 0.76f}}},
    {Shape::Poly, Tone::Dark, true, {{0.15f, 0.22f}, {0.35f, 0.22f}, {0.38f, 0.62f}, {0.12f, 0.62f}}},
    {Shape::Poly, Tone::Trim, true, {{0.15f, 0.22f}, {0.35f, 0.22f}, {0.35f, 0.25f}, {0.15f, 0.25f}}},
    {Shape::Poly, Tone::Hull, true, {{0, 0.26f}, {0.13f, 0.3f}, {0.16f, 0.8f}, {0, 1.0f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.86f}, {0.06f, 0.05f}}},
    {Shape::Turret, Tone::Trim, false, {{0, 0.58f}, {0.08f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.45f, 0.62f}, {0.06f, 0}}},
    {Shape::Light, Tone::Glow, true, {{0.97f, 0.62f}, {0.07f, 0}}},
}, 16, 40};

// u = +-1/3 maps to one third and two thirds of the box width. The Trim strip at u +-0.05 runs
// down the centre line once, unmirrored.
const CraftDesign kBattleshipDesign = {{  // long battleship; engines at u = +-1/3
    {Shape::Poly, Tone::Dark, true, {{0.22f, 0.16f}, {0.45f, 0.16f}, {0.48f, 0.4f}, {0.2f, 0.4f}}},
    {Shape::Poly, Tone::Accent, true, {{0.55f, 0.48f}, {0.96f, 0.57f}, {0.93f, 0.7f}, {0.58f, 0.69f}}},
    {Shape::Poly, Tone::Hull, true, {{0, 0.1f}, {0.18f, 0.12f}, {0.2f, 0.3f}, {0.56f, 0.45f}, {0.6f, 0.72f}, {0.3f, 0.92f}, {0, 1.0f}}},
    {Shape::Poly, Tone::Trim, false, {{-0.05f, 0.2f}, {0.05f, 0.2f}, {0.05f, 0.9f}, {-0.05f, 0.9f}}},
    {Shape::Ellipse, Tone::Trim, false, {{0, 0.35f}, {0.16f, 0.05f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.35f}, {0.1f, 0.02f}}},
    {Shape::Turret, Tone::Trim, true, {{0.3f, 0.5f}, {0.07f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.38f, 0.62f}, {0.07f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.2f, 0.78f}, {0.07f, 0}}},
    {Shape::Light, Tone::Glow, true, {{0.92f, 0.64f}, {0.07f, 0}}},
    {Shape::Light, Tone::Glow, false, {{0, 0.96f}, {0.08f, 0}}},
}, 18, 60};

// panel 22 and greebles 90 give the boss larger plates and more details than the small craft,
// which have none.
const CraftDesign kCrabBossDesign = {{  // stage 1 boss: a crab-like fortress
    {Shape::Poly, Tone::Dark, true, {{0.3f, 0.3f}, {0.8f, 0.35f}, {0.96f, 0.6f}, {0.86f, 0.95f}, {0.72f, 0.9f}, {0.78f, 0.62f}, {0.6f, 0.5f}, {0.3f, 0.5f}}},
    {Shape::Poly, Tone::Accent, true, {{0.72f, 0.86f}, {0.88f, 0.9f}, {0.8f, 1.0f}}},
    {Shape::Ellipse, Tone::Hull, false, {{0, 0.33f}, {0.55f, 0.3f}}},
    {Shape::Poly, Tone::Accent, true, {{0.12f, 0.08f}, {0.45f, 0.16f}, {0.5f, 0.4f}, {0.17f, 0.46f}}},
    {Shape::Poly, Tone::Hull, true, {{0, 0.5f}, {0.26f, 0.52f}, {0.2f, 0.72f}, {0, 0.82f}}},
    {Shape::Ellipse, Tone::Dark, false, {{0, 0.36f}, {0.17f, 0.14f}}},
    {Shape::Ellipse, Tone::Glow, false, {{0, 0.36f}, {0.1f, 0.085f}}},
    {Shape::Ellipse, Tone::Glow, true, {{0.09f, 0.64f}, {0.035f, 0.025f}}},
    {Shape::Turret, Tone::Trim, true, {{0.3f, 0.3f}, {0.055f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.48f, 0.5f}, {0.05f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.2f, 0.56f}, {0.045f, 0}}},
    {Shape::Light, Tone::Glow, true, {{0.84f, 0.9f}, {0.05f, 0}}},
}, 22, 90};

// The first part, a dark strut, comes before the three nested disc ellipses, so the disc covers
// its upper end.
const CraftDesign kDiscBossDesign = {{  // stage 2 boss: a disc fortress
    {Shape::Poly, Tone::Dark, true, {{0.28f, 0.4f}, {0.4f, 0.4f}, {0.45f, 0.82f}, {0.32f, 0.88f}}},
    {Shape::Ellipse, Tone::Dark, false, {{0, 0.33f}, {0.92f, 0.3f}}},
    {Shape::Ellipse, Tone::Accent, false, {{0, 0.33f}, {0.86f, 0.26f}}},
    {Shape::Ellipse, Tone::Hull, false, {{0, 0.33f}, {0.74f, 0.21f}}},
    {Shape::Poly, Tone::Hull, true, {{0, 0.48f}, {0.15f, 0.5f}, {0.12f, 0.72f}, {0, 0.78f}}},
    {Shape::Ellipse, Tone::Canopy, false, {{0, 0.28f}, {0.25f, 0.12f}}},
    {Shape::Ellipse, Tone::Glow, false, {{0, 0.62f}, {0.06f, 0.05f}}},
    {Shape::Turret, Tone::Trim, true, {{0.55f, 0.33f}, {0.05f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.3f, 0.45f}, {0.05f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.38f, 0.84f}, {0.04f, 0}}},
    {Shape::Light, Tone::Glow, true, {{0.88f, 0.33f}, {0.05f, 0}}},
    {Shape::Light, Tone::Glow, true, {{0.6f, 0.52f}, {0.05f, 0}}},
    {Shape::Light, Tone::Glow, true, {{0.6f, 0.14f}, {0.05f, 0}}},
}, 22, 90};

// Three mirrored Turret parts give the six guns, one on each side for each part.
const CraftDesign kWingBossDesign = {{  // stage 3 boss: a winged dreadnought with six hook guns
    {Shape::Poly, Tone::Hull, true, {{0.15f, 0.1f}, {0.98f, 0.3f}, {0.95f, 0.56f}, {0.6f, 0.5f}, {0.4f, 0.76f}, {0.15f, 0.62f}}},
    {Shape::Poly, Tone::Accent, true, {{0.6f, 0.21f}, {0.98f, 0.3f}, {0.97f, 0.38f}, {0.6f, 0.3f}}},
    {Shape::Poly, Tone::Dark, true, {{0, 0.0f}, {0.18f, 0.05f}, {0.2f, 0.62f}, {0, 0.95f}}},
    {Shape::Poly, Tone::Hull, true, {{0, 0.28f}, {0.13f, 0.34f}, {0.1f, 0.8f}, {0, 0.96f}}},
    {Shape::Poly, Tone::Trim, true, {{0.02f, 0.4f}, {0.06f, 0.4f}, {0.05f, 0.84f}, {0.02f, 0.86f}}},
    {Shape::Ellipse, Tone::Glow, false, {{0, 0.46f}, {0.07f, 0.06f}}},
    {Shape::Ellipse, Tone::Glow, true, {{0.05f, 0.76f}, {0.025f, 0.02f}}},
    {Shape::Turret, Tone::Trim, true, {{0.3f, 0.46f}, {0.05f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.5f, 0.44f}, {0.05f, 0}}},
    {Shape::Turret, Tone::Trim, true, {{0.72f, 0.42f}, {0.05f, 0}}},
    {Shape::Light, Tone::Glow, true, {{0.96f, 0.47f}, {0.05f, 0}}},
}, 22, 90};

struct CraftDef {
    const CraftDesign* design;
    CraftPalette pal;
    bool keepAspect;  // fit the design's reference box into the picture without stretching it
    int refW, refH;   // reference box size when keepAspect
    int damage;       // 0 intact .. 3 wreck
};

// Indexed by the asset's index. DrawCraft seeds the detail with index / 4, so 12 to 15, the disc
// boss at damage 0 to 3, share one seed: their plates and greebles match, and only the damage,
// seeded by its level, differs. Entry 11 repeats entry 10 but is fitted into a 440 x 360 reference
// box.
const CraftDef kCrafts[kCraftCount] = {
    {&kSzak1Design, {{120, 150, 160}, {60, 72, 84}, {210, 70, 60}, {200, 200, 200}, {90, 210, 255}, {255, 70, 40}}, false, 0, 0, 0},
    {&kSzak2Design, {{100, 170, 95}, {45, 75, 48}, {70, 130, 75}, {235, 205, 70}, {255, 220, 90}, {255, 60, 50}}, false, 0, 0, 0},
    {&kSzak3Design, {{215, 125, 55}, {95, 64, 44}, {175, 92, 42}, {220, 220, 220}, {130, 255, 210}, {255, 235, 130}}, false, 0, 0, 0},
    {&kSzak4Design, {{125, 85, 175}, {62, 42, 92}, {165, 115, 215}, {205, 205, 215}, {255, 90, 205}, {255, 150, 255}}, false, 0, 0, 0},
    {&kSzak5Design, {{105, 145, 205}, {50, 62, 92}, {250, 210, 60}, {210, 210, 220}, {130, 255, 255}, {255, 255, 160}}, false, 0, 0, 0},
    {&kSzak6Design, {{205, 75, 165}, {92, 32, 82}, {240, 155, 222}, {220, 220, 220}, {255, 255, 200}, {255, 255, 200}}, false, 0, 0, 0},
    {&kCarrierDesign, {{132, 138, 112}, {62, 68, 56}, {195, 172, 92}, {165, 170, 155}, {100, 220, 255}, {120, 255, 160}}, false, 0, 0, 0},
    {&kCarrierDesign, {{150, 104, 84}, {70, 50, 44}, {200, 180, 140}, {170, 160, 150}, {255, 200, 120}, {255, 120, 80}}, false, 0, 0, 0},
    {&kBomberDesign, {{165, 84, 62}, {72, 46, 40}, {232, 202, 172}, {125, 125, 135}, {255, 205, 85}, {255, 80, 60}}, false, 0, 0, 0},
    {&kBattleshipDesign, {{82, 162, 162}, {40, 72, 82}, {222, 232, 236}, {162, 202, 202}, {255, 255, 165}, {120, 255, 220}}, false, 0, 0, 0},
    {&kCrabBossDesign, {{112, 132, 122}, {56, 66, 62}, {175, 64, 52}, {202, 202, 192}, {255, 100, 80}, {255, 60, 40}}, false, 0, 0, 0},
    {&kCrabBossDesign, {{112, 132, 122}, {56, 66, 62}, {175, 64, 52}, {202, 202, 192}, {255, 100, 80}, {255, 60, 40}}, true, 440, 360, 0},
    {&kDiscBossDesign, {{92, 102, 172}, {42, 46, 92}, {152, 162, 232}, {202, 212, 242}, {150, 230, 255}, {120, 220, 255}}, false, 0, 0, 0},
    {&kDiscBossDesign, {{92, 102, 172}, {42, 46, 92}, {152, 162, 232}, {202, 212, 242}, {150, 230, 255}, {120, 220, 255}}, false, 0, 0, 1},
    {&kDiscBossDesign, {{92, 102, 172}, {42, 46, 92}, {152, 162, 232}, {202, 212, 242}, {150, 230, 255}, {120, 220, 255}}, false, 0, 0, 2},
    {&kDiscBossDesign, {{92, 102, 172}, {42, 46, 92}, {152, 162, 232}, {202, 212, 242}, {150, 230, 255}, {120, 220, 255}}, false, 0, 0, 3},
    {&kWingBossDesign, {{172, 44, 54}, {72, 28, 32}, {232, 182, 82}, {242, 212, 122}, {255, 150, 60}, {255, 200, 60}}, false, 0, 0, 0},
    {&kWingBossDesign, {{172, 44, 54}, {72, 28, 32}, {232, 182, 82}, {242, 212, 122}, {255, 150, 60}, {255, 200, 60}}, false, 0, 0, 1},
    {&kWingBossDesign, {{172, 44, 54}, {72, 28, 32}, {232, 182, 82}, {242, 212, 122}, {255, 150, 60}, {255, 200, 60}}, false, 0, 0, 2},
    {&kWingBossDesign, {{172, 44, 54}, {72, 28, 32}, {232, 182, 82}, {242, 212, 122}, {255, 150, 60}, {255, 200, 60}}, false, 0, 0, 3},
};

// Entry 0 is the ship in play; the title, the ending, the icon and the score strip use it too.
// DrawFragments uses entry 0 for palette 0 and entry 1 for any other.
const CraftPalette kShipPalettes[] = {
    {{228, 232, 242}, {80, 90, 112}, {50, 110, 232}, {172, 176, 192}, {90, 222, 255}, {120, 200, 255}},
    {{232, 222, 222}, {100, 60, 60}, {220, 50, 50}, {180, 170, 170}, {255, 230, 120}, {255, 160, 120}},
    {{222, 236, 222}, {60, 96, 70}, {50, 180, 90}, {170, 190, 176}, {200, 255, 160}, {160, 255, 160}},
};

// The pixel rectangle the unit frame is mapped onto: u -1 to 1 across w, v 0 to 1 down h.
struct Box {
    float x, y, w, h;
};

// The switch covers all six tones; the final return serves only a value outside them.
Rgb ToneColour(const CraftPalette& pal, Tone t) {
    switch (t) {
        case Tone::Hull: return pal.hull;
        case Tone::Dark: return pal.dark;
        case Tone::Accent: return pal.accent;
        case Tone::Trim: return pal.trim;
        case Tone::Canopy: return pal.canopy;
        case Tone::Glow: return pal.glow;
    }
    return pal.hull;
}

// Draws one part (and its mirror image). `mask` draws it in flat `maskColour` instead.
void DrawPart(Image& img, const CraftPart& part, const CraftPalette& pal, Box b, bool mask, Rgb maskColour) {
    // u = -1 maps to b.x and u = 1 to b.x + b.w, so u = 0.5 in a 60-pixel box at 0 lands at x 45.
    auto X = [&](float u) { return b.x + (u + 1) * 0.5f * b.w; };
    auto Y = [&](float v) { return b.y + v * b.h; };
    const Rgb base = ToneColour(pal, part.tone);
    // A mirrored part takes two passes; the second negates every u, which reflects it about the
    // box's centre line.
    for (int side = 0; side < (part.mirror ? 2 : 1); ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        switch (part.shape) {
            case Shape::Poly: {
                std::vector<Pt> pts;
                // The bounding box of the mapped points places the gradient: its centre sits 35
                // percent across and 30 percent down the part, and its reach is 0.9 of the longer
                // side.
                float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
                for (const Pt& q : part.p) {
                    pts.push_back(Pt{X(q.x * s), Y(q.y)});
                    x0 = std::min(x0, pts.back().x);
                    x1 = std::max(x1, pts.back().x);
                    y0 = std::min(y0, pts.back().y);
                    y1 = std::max(y1, pts.back().y);
                }
                const float r = std::max(x1 - x0, y1 - y0);
                const Paint p = mask ? Flat(maskColour)
                                     : Radial(Clamp(Scale(base, 1.25f)), Scale(base, 0.62f), x0 + (x1 - x0) * 0.35f,
                                              y0 + (y1 - y0) * 0.3f, r * 0.9f);
                // A mirrored outline whose first and last points lie exactly on u = 0 is half of
                // one shape. Its mirror points are appended in reverse to close it, so the halves
                // fill without a seam. Setting side to 1 makes the loop end after this pass.
                if (part.mirror && side == 0 && pts.size() >= 3 && part.p.front().x == 0 && part.p.back().x == 0) {
                    // A half outline on the centre line: fill both halves as one shape.
                    std::vector<Pt> full = pts;
                    for (auto it = part.p.rbegin(); it != part.p.rend(); ++it) full.push_back(Pt{X(-it->x), Y(it->y)});
                    const Paint pf = mask ? Flat(maskColour)
                                          : Radial(Clamp(Scale(base, 1.25f)), Scale(base, 0.62f), X(-0.15f * (x1 - x0) / b.w * 2),
                                                   y0 + (y1 - y0) * 0.3f, r * 1.1f);
                    FillPolygon(img, full, pf);
                    side = 1;  // done with both halves
                    continue;
                }
                FillPolygon(img, pts, p);
                break;
            }
            case Shape::Ellipse: {
                const float cx = X(part.p[0].x * s), cy = Y(part.p[0].y);
                // u spans two units across the width and v one down the height, so rx takes half
                // the width and ry the whole height. The ship's canopy (0.13, 0.12) in a 60 x 70
                // box gets rx 3.9 and ry 8.4.
                const float rx = part.p[1].x * 0.5f * b.w, ry = part.p[1].y * b.h;
                if (mask) {
                    FillEllipse(img, cx, cy, rx, ry, Flat(maskColour));
                } else if (part.tone == Tone::Canopy) {
                    FillEllipse(img, cx, cy, rx, ry, Radial(Lighten(base, 0.5f), Scale(base, 0.45f), cx - rx * 0.3f, cy - ry * 0.4f, std::max(rx, ry) * 1.3f));
                    FillEllipse(img, cx - rx * 0.35f, cy - ry * 0.4f, rx * 0.25f, ry * 0.22f, Flat(Lighten(base, 0.85f)));
                } else if (part.tone == Tone::Glow) {
                    FillEllipse(img, cx, cy, rx, ry, Radial(Lighten(base, 0.7f), base, cx, cy, std::max(rx, ry)));
                    GlowEllipse(img, cx, cy, rx * 2.2f, ry * 2.2f, base, 0.6f, 2.0f);
                } else {
                    FillEllipse(img, cx, cy, rx, ry, Radial(Clamp(Scale(base, 1.25f)), Scale(base, 0.6f), cx - rx * 0.3f, cy - ry * 0.35f, std::max(rx, ry) * 1.4f));
                }
                break;
            }
            case Shape::Star: {
                const float cx = X(part.p[0].x * s), cy = Y(part.p[0].y);
                // Both star radii are fractions of half the shorter box side, so the star stays
                // round in a stretched box. The point count is stored as a float and cast back to
                // int.
                const float r0 = part.p[1].x * 0.5f * std::min(b.w, b.h), r1 = part.p[1].y * 0.5f * std::min(b.w, b.h);
                const auto pts = StarPoints(cx, cy, r0, r1, static_cast<int>(part.p[2].x), part.p[2].y * 2 * kPi);
                FillPolygon(img, pts, mask ? Flat(maskColour) : Radial(Clamp(Scale(base, 1.2f)), Scale(base, 0.55f), cx - r0 * 0.2f, cy - r0 * 0.2f, r0));
                break;
            }
            case Shape::Turret: {
                const float cx = X(part.p[0].x * s), cy = Y(part.p[0].y);
                const float r = part.p[1].x * 0.5f * b.w;
                const Paint barrel = mask ? Flat(maskColour) : Vertical(Scale(pal.dark, 1.2f), Scale(pal.dark, 0.7f), cy, cy + r * 2);
                // The two barrels run 1.9 r down from the centre, 0.3 r either side of it. They
                // are drawn before the base and dome, which cover their roots.
                Line(img, cx - r * 0.3f, cy, cx - r * 0.3f, cy + r * 1.9f, r * 0.35f, barrel);
                Line(img, cx + r * 0.3f, cy, cx + r * 0.3f, cy + r * 1.9f, r * 0.35f, barrel);
                FillCircle(img, cx, cy, r, mask ? Flat(maskColour) : Flat(Scale(pal.dark, 0.9f)));
                FillCircle(img, cx, cy, r * 0.78f, mask ? Flat(maskColour) : Radial(Clamp(Scale(base, 1.2f)), Scale(base, 0.55f), cx - r * 0.3f, cy - r * 0.3f, r));
                if (!mask) FillCircle(img, cx, cy + r * 0.1f, r * 0.25f, Flat(pal.glow));
                break;
            }
            case Shape::Light: {
                // Lights leave no mark in the mask, so they never count as plate.
                if (mask) break;
                const float cx = X(part.p[0].x * s), cy = Y(part.p[0].y);
                const float r = part.p[1].x * 0.5f * std::min(b.w, b.h);
                Glow(img, cx, cy, r * 1.6f, base, 0.9f, 2.0f);
                FillCircle(img, cx, cy, std::max(1.0f, r * 0.3f), Flat(Lighten(base, 0.7f)));
                break;
            }
        }
    }
}

// Plate seams, plate tints and small details on the armoured parts.
void DetailCraft(Image& img, const Image& mask, const CraftDesign& d, const CraftPalette& pal, std::uint32_t seed) {
    // Only pixels the mask marks as plate get tinted and seamed, that is red 128 or more. Parts in
    // other tones are drawn black in the mask and cover any plate beneath them.
    if (d.panel > 0) {
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                if (mask.px[static_cast<std::size_t>(y) * img.w + x].r < 128) continue;
                const int cx = x / d.panel;
                // Odd plate columns are shifted down by half a plate. With panel 18, x = 20 is in
                // column 1, so yy = y + 9.
                const int yy = y + (cx % 2) * d.panel / 2;  // staggered plates
                const int cy = yy / d.panel;
                Rgb& p = img.px[static_cast<std::size_t>(y) * img.w + x];
                // The tint is sampled at the plate's own lattice point, so each plate is tinted
                // evenly and plates differ from one another.
                const float tint = 0.93f + 0.12f * Noise2(cx * 1.0f + 0.5f, cy * 1.0f + 0.5f, seed, 0);
                p = Scale(p, tint);
                // A seam is drawn where x or the shifted yy falls on a multiple of the plate size;
                // those pixels are darkened to 0.8.
                if (x % d.panel == 0 || yy % d.panel == 0) p = Scale(p, 0.8f);
            }
    }
    Rng rng{seed};
    for (int i = 0; i < d.greebles; ++i) {
        const float x = NextRange(rng, 0, static_cast<float>(img.w)), y = NextRange(rng, 0, static_cast<float>(img.h));
        const float w = NextRange(rng, 3, 9), h = NextRange(rng, 3, 9);
        bool inside = true;
        // A detail is placed only if nine sample points, the corners, edge midpoints and centre of
        // its rectangle, all fall on plate within the picture. Otherwise it is dropped, which is
        // why a small craft can get fewer than greebles details.
        for (float yy = y; yy <= y + h && inside; yy += h / 2)
            for (float xx = x; xx <= x + w && inside; xx += w / 2) {
                const int ix = static_cast<int>(xx), iy = static_cast<int>(yy);
                if (ix < 0 || iy < 0 || ix >= img.w || iy >= img.h || mask.px[static_cast<std::size_t>(iy) * img.w + ix].r < 128)
                    inside = false;
            }
        if (!inside) continue;
        const bool light = NextFloat(rng) < 0.5f;
        // A rectangle of 3 to 9 pixels a side, light or dark at random, with a lighter one-pixel
        // top edge.
        FillRect(img, x, y, x + w, y + h, Flat(light ? Scale(pal.trim, 0.85f) : Scale(pal.dark, 0.9f)));
        FillRect(img, x, y, x + w, y + 1, Flat(Lighten(pal.trim, 0.3f)));
    }
}

// Battle damage: scorch, burning holes and cracks, heavier with the level.
void DamageCraft(Image& img, const Image& mask, int level, std::uint32_t seed) {
    // A lower threshold scorches more of the hull: level 1 gives 0.58 and level 3 gives 0.42.
    const float threshold = 0.66f - 0.08f * level;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            if (mask.px[static_cast<std::size_t>(y) * img.w + x].r < 128) continue;
            const float n = Fbm(x / 22.0f, y / 22.0f, seed, 4, 0);
            if (n < threshold) continue;
            Rgb& p = img.px[static_cast<std::size_t>(y) * img.w + x];
            // The scorch reaches full strength one sixth above the threshold and blends toward
            // soot by at most 0.75.
            const float k = std::min(1.0f, (n - threshold) * 6.0f);
            p = Mix(p, Rgb{40, 30, 26}, 0.75f * k);
        }
    // Holes use their own stream, seed + 99, apart from the scorch noise.
    Rng rng{seed + 99u};
    // Holes grow with the level, 8, 13 and 18 for levels 1 to 3. They land only on plate, and
    // after 500 tries the loop stops even if fewer were placed.
    const int holes = 3 + 5 * level;
    int placed = 0;
    for (int tries = 0; tries < 500 && placed < holes; ++tries) {
        const int x = static_cast<int>(NextRange(rng, 0, static_cast<float>(img.w)));
        const int y = static_cast<int>(NextRange(rng, 0, static_cast<float>(img.h)));
        if (mask.px[static_cast<std::size_t>(y) * img.w + x].r < 128) continue;
        ++placed;
        // Hole radii range from 3 up to 6 + 3 level pixels: up to 15 at level 3.
        const float r = NextRange(rng, 3, 6.0f + 3.0f * level);
        // cracks from the hit
        for (int c = 0; c < 3; ++c) {
            float cx = static_cast<float>(x), cy = static_cast<float>(y);
            double a = NextRange(rng, 0, 2 * kPi);
            for (int s = 0; s < 4 + 2 * level; ++s) {
                const float nx = cx + Cos(a) * 5, ny = cy + Sin(a) * 5;
                Line(img, cx, cy, nx, ny, 1.2f, Flat(Rgb{30, 24, 22}));
                cx = nx;
                cy = ny;
                a += NextRange(rng, -0.7f, 0.7f);
            }
        }
        // A dark rim of 1.3 r, then a burning core, then a glow reaching 3 r.
        FillCircle(img, static_cast<float>(x), static_cast<float>(y), r * 1.3f, Flat(Rgb{50, 36, 30}));
        FillCircle(img, static_cast<float>(x), static_cast<float>(y), r, Radial(Rgb{255, 230, 120}, Rgb{200, 60, 20}, static_cast<float>(x), static_cast<float>(y), r));
        Glow(img, static_cast<float>(x), static_cast<float>(y), r * 3, Rgb{255, 120, 30}, 0.5f, 2.0f);
        // From level 2, a flame triangle 1.2 r wide at its base rises 2.5 r above each hole.
        if (level >= 2) {
            // flames licking upward from the hole
            FillPolygon(img, {{x - r * 0.6f, static_cast<float>(y)}, {x + r * 0.6f, static_cast<float>(y)}, {x + NextRange(rng, -3, 3), y - r * 2.5f}},
                        Vertical(Rgb{255, 240, 150}, Rgb{255, 100, 20}, static_cast<float>(y), y - r * 2.5f));
        }
    }
}

// Every part is drawn twice, on the picture and on the mask, in the same order. A later non-plate
// part such as a canopy therefore blacks out the plate under it, and the detail and damage skip
// what lies on top.
void DrawCraftInBox(Image& img, const CraftDesign& d, const CraftPalette& pal, Box b, int damage, std::uint32_t seed) {
    Image mask = MakeImage(img.w, img.h);
    for (const CraftPart& part : d.parts) {
        DrawPart(img, part, pal, b, false, {});
        const bool plate = part.tone == Tone::Hull || part.tone == Tone::Dark || part.tone == Tone::Accent;
        DrawPart(mask, part, pal, b, true, plate ? kWhite : kBlack);
    }
    DetailCraft(img, mask, d, pal, seed);
    // The damage seed is offset by 31 per level, so each damage level scatters its holes
    // differently.
    if (damage > 0) DamageCraft(img, mask, damage, seed + static_cast<std::uint32_t>(damage) * 31u);
    // Lights and glows go over the detail so they stay bright.
    for (const CraftPart& part : d.parts)
        if (part.tone == Tone::Glow || part.tone == Tone::Canopy) DrawPart(img, part, pal, b, false, {});
}

void DrawCraft(Image& img, int index) {
    const CraftDef& c = kCrafts[index];
    Box b{0, 0, static_cast<float>(img.w), static_cast<float>(img.h)};
    if (c.keepAspect) {
        // keepAspect fits the reference box without stretching it. For a 220 x 240 picture and a
        // 440 x 360 box, k = min(0.5, 0.667) = 0.5, giving a 220 x 180 box centred 30 pixels down.
        const float k = std::min(img.w / static_cast<float>(c.refW), img.h / static_cast<float>(c.refH));
        b = Box{(img.w - c.refW * k) / 2, (img.h - c.refH * k) / 2, c.refW * k, c.refH * k};
    }
    // The seed changes every four entries, so neighbouring entries that share it get the same
    // detail.
    DrawCraftInBox(img, *c.design, c.pal, b, c.damage, 1000u + static_cast<std::uint32_t>(index / 4));
    Outline(img, 0.55f);
}

// The ship sheet: four 60 x 70 frames, the last one is the one in play; the others bank a little.
void DrawShip(Image& img, int palette) {
    // The inset narrows the box by 2.5 pixels a side per step: frame 0 is 45 pixels wide, frame 3
    // the full 60. Each frame is drawn on its own image and pasted at x f * 60.
    for (int f = 0; f < 4; ++f) {
        const float inset = (3 - f) * 2.5f;
        Image frame = MakeImage(60, 70);
        DrawCraftInBox(frame, kShipDesign, kShipPalettes[palette], Box{inset, 0, 60 - 2 * inset, 70}, 0, 7);
        Outline(frame, 0.5f);
        Paste(img, frame, f * 60, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Engine flames.

struct FlameDef {
    Rgb core, mid, outer;
};
const FlameDef kEngineFlames[] = {
    {{255, 255, 230}, {255, 190, 70}, {230, 80, 20}},    // kind-1 enemies
    {{240, 250, 255}, {140, 200, 255}, {90, 70, 230}},   // twin engines
};

// Frames of `cw` x `ch`; the flame's base is at `baseY` and it points up (dir -1) or down (dir 1).
void DrawFlameFrame(Image& img, float cx, float baseY, float len, float width, int dir, const FlameDef& d) {
    // Three nested glow ellipses: the outer one spans the whole length, the middle one about two
    // thirds, the core about one third. All start at the base and extend along dir.
    const float mid = baseY + dir * len / 2;
    GlowEllipse(img, cx, mid, width * 0.75f, len / 2, d.outer, 0.95f, 0.9f);
    GlowEllipse(img, cx, baseY + dir * len * 0.32f, width * 0.45f, len * 0.32f, d.mid, 0.95f, 0.8f);
    GlowEllipse(img, cx, baseY + dir * len * 0.15f, width * 0.25f, len * 0.15f, d.core, 1.0f, 0.7f);
}

void DrawEngineFlames(Image& img, const FlameDef& d) {
    // 20-pixel frames, with the flame's base at y 70 pointing up.
    const int frames = img.w / 20;
    for (int f = 0; f < frames; ++f) {
        // The two sines complete 3 and 7 whole cycles over the strip, so frame `frames` would
        // equal frame 0 and the loop repeats without a jump. The length swings between about 40
        // and 64 pixels.
        const float flicker = 0.5f * Sin(f * 2 * kPi * 3 / frames) + 0.5f * Sin(f * 2 * kPi * 7 / frames + 1.0);
        const float len = 52 + 12 * flicker;
        DrawFlameFrame(img, f * 20 + 10.0f, 70, len, 16 + 2 * flicker, -1, d);
    }
}

void DrawShipFlame(Image& img) {
    const FlameDef d{{255, 255, 255}, {130, 220, 255}, {60, 100, 255}};
    // Three 60-pixel frames, each with two flames 9 pixels apart, based at y 64 and pointing down.
    // The right flame is 2 pixels longer on frames 0 and 2 and 3 shorter on frame 1: 20 against
    // 17.
    for (int f = 0; f < 3; ++f) {
        const float len = 16 + 4 * f;
        DrawFlameFrame(img, f * 60 + 25.5f, 64, len, 8, 1, d);
        DrawFlameFrame(img, f * 60 + 34.5f, 64, len + (f == 1 ? -3.0f : 2.0f), 8, 1, d);
    }
}

// ---------------------------------------------------------------------------------------------
// Enemy and boss bullets, single cells or animated strips of square cells.

enum class BulletShape { Orb, Star, Petal, Diamond, Needle, Ring, Arrow, Bead, Hook, Spark, Plasma };
struct BulletDef {
    BulletShape shape;
    Rgb core, body;
    float size;  // radius as a fraction of half the cell
    int points;
};
// Indexed by the asset's index; shape selects the branch of DrawBulletCell.
const BulletDef kBullets[] = {
    {BulletShape::Orb, {230, 255, 255}, {40, 200, 255}, 0.9f, 0},       // stage 2 drop bullets
    {BulletShape::Orb, {230, 255, 230}, {60, 230, 90}, 0.9f, 0},
    {BulletShape::Orb, {255, 255, 220}, {240, 220, 40}, 0.9f, 0},
    {BulletShape::Star, {255, 240, 250}, {255, 70, 170}, 0.98f, 5},     // enemies' animated bullet
    {BulletShape::Petal, {255, 255, 220}, {255, 150, 30}, 0.95f, 4},    // boss animated small bullet
    {BulletShape::Orb, {255, 230, 220}, {255, 50, 40}, 0.8f, 0},        // boss plain small bullet
    {BulletShape::Orb, {255, 230, 250}, {240, 80, 220}, 0.8f, 0},
    {BulletShape::Diamond, {230, 255, 230}, {70, 240, 110}, 0.6f, 0},   // stage 2 arcs
    {BulletShape::Star, {230, 240, 255}, {70, 120, 255}, 0.62f, 6},     // stage 1 seven-member arc
    {BulletShape::Needle, {255, 255, 230}, {255, 200, 40}, 0.6f, 0},    // pair volleys
    {BulletShape::Orb, {250, 230, 255}, {170, 70, 255}, 0.98f, 0},      // big fan bullets
    {BulletShape::Orb, {255, 230, 220}, {255, 60, 50}, 0.98f, 0},
    {BulletShape::Orb, {230, 255, 230}, {60, 230, 80}, 0.98f, 0},
    {BulletShape::Orb, {255, 255, 255}, {170, 200, 255}, 0.8f, 0},
    {BulletShape::Ring, {255, 250, 220}, {255, 150, 40}, 0.7f, 0},
    {BulletShape::Ring, {230, 255, 250}, {40, 210, 190}, 0.7f, 0},
    {BulletShape::Needle, {230, 255, 255}, {40, 220, 255}, 0.9f, 0},    // streams
    {BulletShape::Needle, {250, 230, 255}, {190, 80, 255}, 0.9f, 0},
    {BulletShape::Needle, {230, 235, 245}, {130, 140, 170}, 0.9f, 0},
    {BulletShape::Ring, {255, 250, 220}, {255, 170, 30}, 0.75f, 0},     // small enemies' single shots
    {BulletShape::Arrow, {255, 240, 200}, {255, 90, 30}, 0.9f, 0},      // chain heads
    {BulletShape::Arrow, {220, 240, 255}, {50, 140, 255}, 0.9f, 0},
    {BulletShape::Bead, {255, 230, 200}, {255, 110, 40}, 0.6f, 0},      // chain bodies
    {BulletShape::Bead, {220, 235, 255}, {70, 150, 255}, 0.6f, 0},
    {BulletShape::Hook, {255, 220, 250}, {210, 40, 150}, 0.9f, 0},      // stage 3 boss hook shots
    {BulletShape::Spark, {255, 255, 240}, {255, 210, 80}, 1.0f, 4},     // debris spark
    {BulletShape::Plasma, {255, 240, 255}, {230, 70, 255}, 0.7f, 0},    // ring-shot element
};

void DrawBulletCell(Image& img, float cx, float cy, float half, const BulletDef& d, float t, int frames) {
    // R is the bullet's radius: a 32-pixel cell with size 0.9 gives 14.4.
    const float R = half * d.size;
    // t = f / frames never reaches 1, so the last frame stops one step short of a full cycle and
    // the strip loops back to frame 0 without a repeat.
    const double spin = t * 2 * kPi;
    switch (d.shape) {
        case BulletShape::Orb: {
            // Only animated strips pulse, between 0.7 and 1 of the radius.
            const float pulse = frames > 1 ? 0.85f + 0.15f * Sin(spin) : 1.0f;
            Glow(img, cx, cy, R * pulse, d.body, 0.9f, 1.4f);
            FillCircle(img, cx, cy, R * 0.62f * pulse, Radial(d.core, d.body, cx - R * 0.15f, cy - R * 0.15f, R * 0.7f));
            FillCircle(img, cx - R * 0.2f, cy - R * 0.22f, R * 0.16f, Flat(kWhite));
            break;
        }
        case BulletShape::Star:
        case BulletShape::Petal: {
            const int n = d.points;
            // The inner radius ratio is the only difference: a sharp star at 0.42, a round petal
            // flower at 0.7.
            const float inner = d.shape == BulletShape::Star ? 0.42f : 0.7f;
            Glow(img, cx, cy, R, d.body, 0.6f, 1.5f);
            // The n-point star turns by spin / n, one point's spacing over the whole strip, which
            // matches its own symmetry, so the loop has no jump.
            FillPolygon(img, StarPoints(cx, cy, R * 0.95f, R * 0.95f * inner, n, spin / n), Radial(d.core, d.body, cx, cy, R * 0.9f));
            FillCircle(img, cx, cy, R * 0.25f, Flat(kWhite));
            break;
        }
        case BulletShape::Diamond: {
            const Pt c{cx, cy};
            std::vector<Pt> pts;
            // The top vertex is turned through four quarter turns. The diamond also turns by spin
            // / 4, a quarter turn per cycle, matching its symmetry.
            for (int i = 0; i < 4; ++i) pts.push_back(Rotate(Pt{cx, cy - R}, c, spin / 4 + kPi / 2 * i));
            Glow(img, cx, cy, R * 1.5f, d.body, 0.7f, 1.5f);
            FillPolygon(img, pts, Radial(d.core, d.body, cx, cy, R));
            FillCircle(img, cx, cy, R * 0.25f, Flat(kWhite));
            break;
        }
        case BulletShape::Needle: {
            // points down, the way it flies; the colour shimmers along the strip
            const Rgb body = Mix(d.body, d.core, 0.25f * (0.5f + 0.5f * Sin(spin)));
            GlowEllipse(img, cx, cy, R * 0.7f, R * 1.1f, body, 0.8f, 1.4f);
            FillEllipse(img, cx, cy, R * 0.32f, R * 0.9f, Radial(d.core, body, cx, cy + R * 0.3f, R));
            FillEllipse(img, cx, cy + R * 0.25f, R * 0.14f, R * 0.45f, Flat(kWhite));
            break;
        }
        case BulletShape::Ring: {
            Glow(img, cx, cy, R * 1.35f, d.body, 0.6f, 1.5f);
            FillRing(img, cx, cy, R * 0.62f, R, Radial(d.core, d.body, cx, cy, R));
            FillCircle(img, cx, cy, R * 0.36f, Radial(kWhite, d.core, cx, cy, R * 0.36f));
            break;
        }
        case BulletShape::Arrow: {
            Glow(img, cx, cy, R * 1.1f, d.body, 0.7f, 1.5f);
            FillPolygon(img, {{cx, cy + R}, {cx + R * 0.7f, cy - R * 0.4f}, {cx, cy - R * 0.1f}, {cx - R * 0.7f, cy - R * 0.4f}},
                        Radial(d.core, d.body, cx, cy + R * 0.3f, R));
            FillCircle(img, cx, cy + R * 0.2f, R * 0.2f, Flat(kWhite));
            break;
        }
        case BulletShape::Bead: {
            Glow(img, cx, cy, R * 1.5f, d.body, 0.7f, 1.5f);
            FillCircle(img, cx, cy, R * 0.7f, Radial(d.core, d.body, cx - R * 0.2f, cy - R * 0.2f, R * 0.8f));
            FillRing(img, cx, cy, R * 0.85f, R, Flat(d.body));
            break;
        }
        case BulletShape::Hook: {
            // a claw: a crescent opening downward with a barbed tip
            Image tmp = MakeImage(img.w, img.h);
            FillCircle(tmp, cx, cy, R * 0.9f, Radial(d.core, d.body, cx, cy - R * 0.4f, R));
            FillCircle(tmp, cx, cy + R * 0.45f, R * 0.62f, Flat(kBlack));
            FillPolygon(tmp, {{cx - R * 0.95f, cy + R * 0.1f}, {cx - R * 0.55f, cy + R * 0.15f}, {cx - R * 0.7f, cy + R * 0.9f}}, Flat(d.body));
            FillPolygon(tmp, {{cx + R * 0.95f, cy + R * 0.1f}, {cx + R * 0.55f, cy + R * 0.15f}, {cx + R * 0.7f, cy + R * 0.9f}}, Flat(d.body));
            Glow(img, cx, cy, R, d.body, 0.5f, 1.5f);
            Paste(img, tmp, 0, 0);
            FillCircle(img, cx, cy - R * 0.45f, R * 0.18f, Flat(kWhite));
            break;
        }
        case BulletShape::Spark: {
            Glow(img, cx, cy, R, d.body, 0.8f, 1.2f);
            FillPolygon(img, StarPoints(cx, cy, R * 0.95f, R * 0.25f, d.points, 0.3), Flat(d.core));
            break;
        }
        case BulletShape::Plasma: {
            // The glow reaches 0.95 of half the cell whatever the size, so the ring fills its
            // cell.
            Glow(img, cx, cy, half * 0.95f, d.body, 0.7f, 1.3f);
            FillRing(img, cx, cy, R * 0.8f, R * 0.95f, Flat(d.body));
            FillRing(img, cx, cy, R * 0.55f, R * 0.63f, Flat(Lighten(d.body, 0.4f)));
            FillCircle(img, cx, cy, R * 0.4f, Radial(kWhite, d.core, cx, cy, R * 0.4f));
            break;
        }
    }
}

void DrawBullets(Image& img, const BulletDef& d) {
    // A picture narrower than it is tall still gets one cell, because w / h would be 0.
    const int cell = img.h, frames = std::max(1, img.w / img.h);
    for (int f = 0; f < frames; ++f)
        DrawBulletCell(img, f * cell + cell / 2.0f, cell / 2.0f, cell / 2.0f, d, static_cast<float>(f) / frames, frames);
}

// ---------------------------------------------------------------------------------------------
// The player's shots.

struct BoltDef {
    int count;          // 1 = one bolt, 2 = twin bolts
    float angleDeg[5];  // per frame; 0 = straight up, 180 = straight down, positive turns right
    Rgb core, body;
    float length, width;  // in pixels
};
const BoltDef kBolts[] = {
    {1, {0, 0, 0}, {240, 255, 230}, {90, 255, 120}, 40, 9},                                 // six-way forward
    {1, {200, 220, 180, 140, 160}, {240, 255, 230}, {90, 255, 120}, 34, 8},                 // six-way backward lanes
    {2, {0}, {255, 255, 230}, {255, 220, 60}, 34, 6},                                      // twin shot
    {2, {-10}, {255, 255, 230}, {255, 220, 60}, 34, 6},
    {2, {10}, {255, 255, 230}, {255, 220, 60}, 34, 6},
    {2, {0}, {255, 240, 230}, {255, 140, 60}, 30, 6},
    {2, {-10}, {255, 240, 230}, {255, 140, 60}, 30, 6},
    {2, {10}, {255, 240, 230}, {255, 140, 60}, 30, 6},
};

void DrawBolt(Image& img, float cx, float cy, double angle, float len, float width, Rgb core, Rgb body) {
    // Angle 0 points straight up (dy = -1) and 90 degrees to the right (dx = 1), matching
    // angleDeg's convention.
    const float dx = Sin(angle), dy = -Cos(angle);
    const float x0 = cx - dx * len / 2, y0 = cy - dy * len / 2, x1 = cx + dx * len / 2, y1 = cy + dy * len / 2;
    // Five glows run from tail to head, widening from 0.9 to 1.4 of the bolt's width toward the
    // head at (x1, y1).
    for (int i = 0; i <= 4; ++i) {
        const float k = i / 4.0f;
        Glow(img, x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, width * (0.9f + 0.5f * k), body, 0.35f, 1.5f);
    }
    Line(img, x0 + dx * width * 0.3f, y0 + dy * width * 0.3f, x1, y1, width * 0.8f, Flat(body));
    // The white core starts 30 percent along the bolt and stops 2 pixels short of the head, inside
    // the body.
    Line(img, x0 + dx * len * 0.3f, y0 + dy * len * 0.3f, x1 - dx * 2, y1 - dy * 2, width * 0.4f, Flat(core));
}

void DrawBolts(Image& img, int index) {
    const BoltDef& d = kBolts[index];
    const int cell = img.h, frames = img.w / img.h;
    for (int f = 0; f < frames; ++f) {
        const float cx = f * cell + cell / 2.0f, cy = cell / 2.0f;
        // Frames past the fifth reuse the fifth angle. Unlisted entries of angleDeg are zero, so
        // {10} tilts frame 0 and leaves the later frames straight up.
        const double a = d.angleDeg[std::min(f, 4)] * kPi / 180;
        // frames that the game never shows stay smaller versions of the same bolt
        const float scale = (index == kBoltSixForward && f < 2) ? 0.6f + 0.2f * f : 1.0f;
        if (d.count == 1) {
            DrawBolt(img, cx, cy, a, d.length * scale, d.width * scale, d.core, d.body);
        } else {
            // Twin bolts sit 7 pixels either side of the centre, across the flight direction: 14
            // pixels apart side by side at angle 0.
            const float ox = Cos(a) * 7, oy = Sin(a) * 7;
            DrawBolt(img, cx - ox, cy - oy, a, d.length, d.width, d.core, d.body);
            DrawBolt(img, cx + ox, cy + oy, a, d.length, d.width, d.core, d.body);
        }
    }
}

// The main shot: a crescent of plasma thrown forward.
struct WaveDef {
    Rgb core, body;
    float drift;  // sideways lean of the trail: -1 left, 0, 1 right
};
const WaveDef kWaves[] = {
    {{235, 250, 255}, {60, 150, 255}, 0}, {{235, 250, 255}, {60, 150, 255}, -1}, {{235, 250, 255}, {60, 150, 255}, 1},
    {{230, 255, 250}, {40, 200, 170}, 0}, {{230, 255, 250}, {40, 200, 170}, -1}, {{230, 255, 250}, {40, 200, 170}, 1},
};

void DrawWave(Image& img, const WaveDef& d) {
    // W is 0.42 of the picture's width, the crescent's half-width.
    const float cx = img.w / 2.0f, W = img.w * 0.42f, H = img.h;
    Image tmp = MakeImage(img.w, img.h);
    GlowEllipse(img, cx, H * 0.45f, W * 1.05f, H * 0.45f, d.body, 0.45f, 1.6f);
    FillEllipse(tmp, cx, H * 0.55f, W, H * 0.42f, Radial(d.core, d.body, cx, H * 0.2f, H * 0.5f));
    // A black ellipse lower down bites into the filled one to leave the crescent. drift moves the
    // bite sideways by 0.2 W: drift -1 moves it right.
    FillEllipse(tmp, cx - d.drift * W * 0.2f, H * 0.75f, W * 0.9f, H * 0.4f, Flat(kBlack));
    Paste(img, tmp, 0, 0);
    Line(img, cx - W * 0.5f, H * 0.28f, cx + W * 0.5f, H * 0.28f, 2, Flat(kWhite));
}

struct MissileDef {
    Rgb body, nose, flame;
};
const MissileDef kMissiles[] = {
    {{225, 228, 236}, {240, 60, 60}, {255, 190, 80}},
    {{225, 228, 236}, {60, 180, 255}, {255, 220, 120}},
    {{200, 210, 190}, {250, 150, 40}, {255, 190, 80}},
    {{200, 210, 190}, {120, 220, 80}, {255, 220, 120}},
};

void DrawMissile(Image& img, const MissileDef& d) {
    // Coordinates are laid out for a frame 30 units tall and scaled by s: a 60-pixel picture gives
    // s = 2, so the body runs from y 16 to 44.
    const float cx = img.w / 2.0f, s = img.h / 30.0f;
    Glow(img, cx, 25 * s, 6 * s, d.flame, 1.0f, 1.2f);
    FillPolygon(img, {{cx, 29 * s}, {cx - 2.5f * s, 22 * s}, {cx + 2.5f * s, 22 * s}}, Flat(d.flame));
    FillPolygon(img, {{cx - 2.5f * s, 16 * s}, {cx - 6 * s, 23 * s}, {cx - 2.5f * s, 21 * s}}, Flat(d.nose));
    FillPolygon(img, {{cx + 2.5f * s, 16 * s}, {cx + 6 * s, 23 * s}, {cx + 2.5f * s, 21 * s}}, Flat(d.nose));
    FillRect(img, cx - 2.5f * s, 8 * s, cx + 2.5f * s, 22 * s, Vertical(d.body, Scale(d.body, 0.7f), 8 * s, 22 * s));
    FillPolygon(img, {{cx, 2 * s}, {cx - 2.5f * s, 8.5f * s}, {cx + 2.5f * s, 8.5f * s}}, Flat(d.nose));
}

struct MuzzleDef {
    Rgb core, body;
    float centreY;  // fraction of the height
};
const MuzzleDef kMuzzles[] = {
    {{255, 255, 230}, {255, 210, 60}, 0.5f},
    {{240, 255, 255}, {80, 200, 255}, 0.5f},
    {{240, 255, 255}, {80, 200, 255}, 0.55f},
    {{255, 240, 230}, {255, 140, 60}, 0.5f},
    {{255, 240, 230}, {255, 140, 60}, 0.55f},
};

// Eight spikes at kPi / 8 plus quarter steps, alternately 0.95 and 0.6 of the flash's radii, then
// a tall diamond and a round core over them.
void DrawMuzzleFlash(Image& img, const MuzzleDef& d) {
    const float cx = img.w / 2.0f, cy = img.h * d.centreY;
    const float rx = img.w * 0.45f, ry = img.h * 0.45f;
    GlowEllipse(img, cx, cy, rx, ry, d.body, 0.8f, 1.6f);
    for (int i = 0; i < 8; ++i) {
        const double a = kPi * i / 4 + kPi / 8;
        const float l = (i % 2 == 0 ? 0.95f : 0.6f);
        FillPolygon(img, {{cx + Cos(a) * rx * l, cy + Sin(a) * ry * l}, {cx + Cos(a + 0.25) * rx * 0.2f, cy + Sin(a + 0.25) * ry * 0.2f},
                          {cx + Cos(a - 0.25) * rx * 0.2f, cy + Sin(a - 0.25) * ry * 0.2f}},
                    Flat(Lighten(d.body, 0.4f)));
    }
    FillPolygon(img, {{cx, cy - ry}, {cx + rx * 0.12f, cy}, {cx, cy + ry * 0.5f}, {cx - rx * 0.12f, cy}}, Flat(d.core));
    FillEllipse(img, cx, cy, rx * 0.22f, ry * 0.22f, Flat(d.core));
}

// ---------------------------------------------------------------------------------------------
// Pickups and the beam panel.

void DrawPowerUp(Image& img) {
    // Coordinates are absolute pixels centred on (30, 30).
    const float cx = 30, cy = 30;
    Glow(img, cx, cy, 30, Rgb{255, 120, 60}, 0.6f, 1.5f);
    FillRing(img, cx, cy, 22, 26, Flat(Rgb{255, 230, 120}));
    FillCircle(img, cx, cy, 21, Radial(Rgb{255, 140, 110}, Rgb{170, 20, 40}, cx - 7, cy - 8, 26));
    DrawText(img, "P", 0, 30, cx, 11, Align::Centre, Vertical(kWhite, Rgb{255, 230, 150}, 12, 40), Rgb{90, 20, 20}, 2);
    FillEllipse(img, cx - 8, cy - 11, 6, 3, Flat(Rgb{255, 220, 220}));
}

void DrawBeamPanel(Image& img, int index) {
    // Index 0 is blue; any other index is green.
    const Rgb glow = index == 0 ? Rgb{90, 220, 255} : Rgb{120, 255, 140};
    const Rgb frame = index == 0 ? Rgb{50, 70, 140} : Rgb{50, 110, 70};
    FillPolygon(img, {{8, 4}, {52, 4}, {59, 20}, {52, 46}, {8, 46}, {1, 20}}, Vertical(Lighten(frame, 0.3f), Scale(frame, 0.7f), 4, 46));
    FillPolygon(img, {{13, 10}, {47, 10}, {52, 21}, {46, 40}, {14, 40}, {8, 21}}, Radial(Lighten(glow, 0.6f), Scale(glow, 0.5f), 30, 22, 26));
    for (int i = 0; i < 4; ++i) Line(img, 14, 14.0f + i * 7, 46, 14.0f + i * 7, 1, Flat(Lighten(glow, 0.8f)));
    Line(img, 30, 10, 30, 40, 1.5f, Flat(kWhite));
    Glow(img, 30, 25, 24, glow, 0.4f, 1.5f);
    Outline(img, 0.6f);
}

// The player-ship fragments: a 15-frame cycle of tumbling, burning pieces in 60 x 60 cells.
void DrawFragments(Image& img, int palette) {
    const CraftPalette& p = kShipPalettes[palette == 0 ? 0 : 1];
    const Rgb fire = palette == 0 ? Rgb{255, 170, 60} : Rgb{255, 110, 30};
    for (int cell = 0; cell < 16; ++cell) {
        const int row = cell / 8, col = cell % 8;
        // Row 0 gives k 0 to 7 and row 1, columns 1 to 7, gives 8 to 14: fifteen steps of the
        // cycle.
        const int k = row == 0 ? col : (col == 0 ? 0 : 7 + col);  // row 1 col 0 is never shown
        const float cx = col * 60 + 30.0f, cy = row * 60 + 30.0f;
        // One full turn over the 15 steps, so step 15 would equal step 0.
        const double a = k * 2 * kPi / 15;
        // The fire glow shrinks from 22 to about 10.8 pixels and fades from 0.8 to 0.38 over the
        // cycle.
        Glow(img, cx, cy, 22 - k * 0.8f, fire, 0.8f - k * 0.03f, 1.5f);
        const Pt c{cx, cy};
        std::vector<Pt> shard = {{cx - 14, cy - 5}, {cx + 12, cy - 9}, {cx + 8, cy + 6}, {cx - 6, cy + 10}};
        for (Pt& q : shard) q = Rotate(q, c, a);
        FillPolygon(img, shard, Radial(p.hull, p.dark, cx - 5, cy - 5, 20));
        std::vector<Pt> stripe = {{cx - 2, cy - 7}, {cx + 6, cy - 8}, {cx + 4, cy + 1}, {cx - 3, cy + 2}};
        for (Pt& q : stripe) q = Rotate(q, c, a);
        FillPolygon(img, stripe, Flat(p.accent));
        for (int e = 0; e < 4; ++e) {
            // The embers spin 1.7 times as fast as the shard and drift outward from 16 to about
            // 25.8 pixels.
            const double ea = a * 1.7 + e * kPi / 2;
            const float d = 16 + k * 0.7f;
            FillCircle(img, cx + Cos(ea) * d, cy + Sin(ea) * d, 1.6f, Flat(Lighten(fire, 0.5f)));
        }
        // The hot core fades from 0.9 to 0.2 by step 14.
        Glow(img, cx + 3, cy + 2, 8, Rgb{255, 240, 180}, 0.9f - k * 0.05f, 1.5f);
    }
}

// ---------------------------------------------------------------------------------------------
// Score line strip, digit sheets and the lettering pictures.

void DrawScoreStrip(Image& img) {
    // rows 70..79: small digits at x 8 + 7d, the ending's streak slivers at x 139 + 3c, the lives icon at x 200
    for (int d = 0; d < 10; ++d) DrawTinyDigit(img, 8 + 7 * d + 1, 71, d, Rgb{200, 240, 255});
    const Rgb streaks[7] = {{255, 60, 60}, {255, 160, 40}, {255, 240, 60}, {80, 255, 100}, {60, 230, 255}, {90, 110, 255}, {230, 80, 255}};
    // Seven slivers 3 pixels wide fill x 139 to 160, each lighter at the top.
    for (int c = 0; c < 7; ++c)
        FillRect(img, 139.0f + 3 * c, 70, 142.0f + 3 * c, 80, Vertical(Lighten(streaks[c], 0.6f), streaks[c], 70, 80));
    // The lives icon is a small ship triangle over x 201.5 to 210.5, followed by a cross at x 214
    // to 220.
    FillPolygon(img, {{206, 70.5f}, {210.5f, 79.5f}, {201.5f, 79.5f}}, Flat(kShipPalettes[0].hull));
    FillPolygon(img, {{206, 71.5f}, {207.5f, 77}, {204.5f, 77}}, Flat(kShipPalettes[0].accent));
    Line(img, 214, 72, 220, 78, 1.2f, Flat(Rgb{200, 240, 255}));
    Line(img, 220, 72, 214, 78, 1.2f, Flat(Rgb{200, 240, 255}));
}

struct DigitSheetDef {
    Rgb top, bottom, outline;
};
const DigitSheetDef kDigitSheets[] = {
    {{255, 255, 255}, {255, 200, 60}, {90, 40, 10}},
    {{255, 255, 255}, {90, 200, 255}, {20, 40, 90}},
};

// Ten digits, each centred in its own 20-pixel cell at n * 20 + 10.
void DrawDigitSheet(Image& img, const DigitSheetDef& d) {
    for (int n = 0; n < 10; ++n) {
        const char s[2] = {static_cast<char>('0' + n), 0};
        DrawText(img, s, 0, 22, n * 20 + 10.0f, -1, Align::Centre, Vertical(d.top, d.bottom, 3, 22), d.outline, 1);
    }
}

void DrawPanelBox(Image& img, float x0, float y0, float x1, float y1, Rgb fill, Rgb border) {
    // A 2-pixel border in the border colour, then the fill as a gradient from a slightly lighter
    // top.
    FillRect(img, x0, y0, x1, y1, Flat(border));
    FillRect(img, x0 + 2, y0 + 2, x1 - 2, y1 - 2, Vertical(Lighten(fill, 0.12f), fill, y0, y1));
}

void DrawLettering(Image& img, int index) {
    // The gold paint spans the picture's full height. The indices are named constants; any other
    // index leaves the picture as MakeImage made it.
    const Paint gold = Vertical(Rgb{255, 255, 210}, Rgb{255, 170, 30}, 0, static_cast<float>(img.h));
    switch (index) {
        case kLetterCaption:
            DrawText(img, "MISSION", 0, 34, 150, 6, Align::Centre, Vertical(kWhite, Rgb{255, 190, 40}, 8, 46), Rgb{80, 30, 16}, 2);
            DrawText(img, "COMPLETE", 0, 34, 150, 48, Align::Centre, Vertical(kWhite, Rgb{255, 190, 40}, 50, 88), Rgb{80, 30, 16}, 2);
            break;
        case kLetterRanking:
            // the picture is 40 pixels wider than the playfield: keep everything in x 20..379
            DrawText(img, "RANKING", 0, 46, 200, 8, Align::Centre, gold, Rgb{70, 30, 10}, 2);
            Line(img, 60, 72, 340, 72, 2, Flat(Rgb{255, 200, 80}));
            DrawText(img, "BEST SEVEN PILOTS", 0, 14, 200, 78, Align::Centre, Flat(Rgb{180, 220, 255}));
            break;
        case kLetterContinue:
            DrawPanelBox(img, 0, 0, 200, 100, Rgb{24, 30, 70}, Rgb{120, 200, 255});
            DrawText(img, "CONTINUE?", 0, 26, 100, 14, Align::Centre, Vertical(kWhite, Rgb{255, 210, 80}, 16, 44), Rgb{40, 20, 10}, 1);
            DrawText(img, "PRESS  Y", 0, 20, 100, 58, Align::Centre, Flat(Rgb{140, 255, 170}));
            break;
        case kLetterLevel:
            DrawPanelBox(img, 0, 0, 160, 40, Rgb{40, 40, 60}, Rgb{140, 140, 170});
            DrawText(img, "LEVEL 0", 0, 20, 80, 8, Align::Centre, Flat(Rgb{220, 220, 240}));
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Backgrounds: 360 x 480 tiles that repeat vertically without a seam.

enum class BackStyle { Terrain, Space, Clouds };
struct BackgroundDef {
    BackStyle style;
    Rgb c[5];  // terrain: deep, shallow, low, high, peak; space: three nebula colours
    std::uint32_t seed;
};
const BackgroundDef kBackgrounds[] = {
    {BackStyle::Terrain, {{20, 40, 110}, {40, 110, 170}, {70, 130, 60}, {120, 110, 70}, {220, 220, 225}}, 5},
    {BackStyle::Space, {{60, 20, 90}, {20, 50, 110}, {120, 40, 70}, {0, 0, 0}, {0, 0, 0}}, 6},
    {BackStyle::Clouds, {{210, 220, 235}, {150, 165, 190}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 7},
    {BackStyle::Terrain, {{110, 70, 40}, {170, 120, 70}, {210, 170, 100}, {180, 130, 80}, {240, 220, 180}}, 8},
    {BackStyle::Terrain, {{60, 16, 16}, {200, 60, 20}, {70, 50, 50}, {50, 40, 40}, {110, 100, 100}}, 9},
};

// The thresholds split the height: water below 0.48, a shore band 0.04 wide, then lowland to
// highland up to 0.66, then highland to peak. h = 0.59 lies halfway between the lowland and
// highland colours.
Rgb Ramp(const Rgb* c, float h) {
    // deep water, shore, lowland, highland, peaks
    if (h < 0.48f) return Mix(c[0], c[1], h / 0.48f);
    if (h < 0.52f) return Mix(c[1], Lighten(c[2], 0.3f), (h - 0.48f) / 0.04f);
    if (h < 0.66f) return Mix(c[2], c[3], (h - 0.52f) / 0.14f);
    return Mix(c[3], c[4], (h - 0.66f) / 0.14f);
}

void DrawBackground(Image& img, const BackgroundDef& d) {
    const int W = img.w, H = img.h;
    const float cell = 80.0f;             // noise lattice cell
    // 480 / 80 = 6 lattice rows per tile. Passing that period to Fbm makes the noise wrap, so the
    // tile's bottom row matches its top.
    const int period = static_cast<int>(H / cell);  // lattice rows per tile: the noise wraps with the tile
    switch (d.style) {
        case BackStyle::Terrain: {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const float h = Fbm(x / cell, y / cell, d.seed, 6, period);
                    // Heights one pixel right and one down give the slope for the relief shading.
                    const float hx = Fbm((x + 1) / cell, y / cell, d.seed, 6, period);
                    const float hy = Fbm(x / cell, (y + 1) / cell, d.seed, 6, period);
                    Rgb c = Ramp(d.c, h);
                    // Land is lit by its slope: the summed differences times 25, clamped to 0.6 to
                    // 1.4. Water gets a fine ripple at a 6-pixel scale instead, with a period of 6
                    // * 80 / 6 = 80 rows so it wraps with the tile too.
                    if (h >= 0.5f) c = Scale(c, std::clamp(1.0f + (h - hx + h - hy) * 25.0f, 0.6f, 1.4f));  // relief shading
                    else c = Scale(c, 0.85f + 0.3f * Noise2(x / 6.0f, y / 6.0f, d.seed + 3, period * 80 / 6));
                    // Clouds use a 120-pixel scale with period 480 / 120 = 4, so they wrap as
                    // well.
                    const float cl = Fbm(x / 120.0f + 7, y / 120.0f, d.seed + 50, 5, H / 120);
                    // Above 0.6 the cloud blends toward white, fully white from 0.8.
                    if (cl > 0.6f) c = Mix(c, Rgb{235, 240, 248}, std::min(1.0f, (cl - 0.6f) * 5.0f));
                    img.px[static_cast<std::size_t>(y) * W + x] = c;
                }
            break;
        }
        case BackStyle::Space: {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const float n1 = Fbm(x / 120.0f, y / 120.0f, d.seed, 5, H / 120);
                    const float n2 = Fbm(x / 60.0f + 3, y / 60.0f, d.seed + 9, 4, H / 60);
                    Rgb c = Rgb{16, 16, 28};
                    // Each nebula colour shows only where its noise passes a threshold: n1 above
                    // 0.45, n2 above 0.5, and their product above 0.32.
                    c = Mix(c, d.c[0], std::max(0.0f, n1 - 0.45f) * 3.0f);
                    c = Mix(c, d.c[1], std::max(0.0f, n2 - 0.5f) * 2.5f);
                    c = Mix(c, d.c[2], std::max(0.0f, n1 * n2 - 0.32f) * 4.0f);
                    img.px[static_cast<std::size_t>(y) * W + x] = c;
                }
            Rng rng{d.seed};
            for (int i = 0; i < 420; ++i) {
                const float x = NextRange(rng, 0, static_cast<float>(W)), y = NextRange(rng, 0, static_cast<float>(H));
                const float b = NextFloat(rng);
                const Rgb c = Mix(Rgb{170, 190, 255}, Rgb{255, 240, 210}, NextFloat(rng));
                // Each star is drawn a tile height above and below as well, so a glow crossing the
                // top edge reappears at the bottom and the tile repeats without a seam.
                for (int wrap = -1; wrap <= 1; ++wrap) {  // stars near an edge also show across it
                    const float yy = y + wrap * H;
                    if (b > 0.93f) {
                        Glow(img, x, yy, 5, c, 0.8f, 2.0f);
                        Line(img, x - 4, yy, x + 4, yy, 0.8f, Flat(c));
                        Line(img, x, yy - 4, x, yy + 4, 0.8f, Flat(c));
                    } else {
                        AddPixel(img, static_cast<int>(x), static_cast<int>(yy), c, 0.3f + 0.7f * b);
                    }
                }
            }
            break;
        }
        case BackStyle::Clouds: {
            // a sparse overlay: black lets the layer below show through
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // The y scale of 80 matches the lattice cell, so the period of 6 wraps with
                    // the 480-pixel tile.
                    const float n = Fbm(x / 90.0f, y / 80.0f, d.seed, 5, period);
                    if (n < 0.6f) continue;
                    // Below 0.6 the pixel is left as it was. Above, it blends from the darker to
                    // the lighter cloud colour, fully light from 0.6 + 1/7.
                    const float k = std::min(1.0f, (n - 0.6f) * 7.0f);
                    img.px[static_cast<std::size_t>(y) * W + x] = Mix(d.c[1], d.c[0], k);
                }
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The launch base, the title and the ending pictures.

void DrawStarfield(Image& img, std::uint32_t seed, int count) {
    Rng rng{seed};
    for (int i = 0; i < count; ++i) {
        const float x = NextRange(rng, 0, static_cast<float>(img.w)), y = NextRange(rng, 0, static_cast<float>(img.h));
        const float b = NextFloat(rng);
        const Rgb c = Mix(Rgb{170, 190, 255}, Rgb{255, 240, 210}, NextFloat(rng));
        // Stars above 0.95 brightness glow; the rest are single pixels added at 0.3 to 1 strength.
        if (b > 0.95f) Glow(img, x, y, 4, c, 0.9f, 2.0f);
        else AddPixel(img, static_cast<int>(x), static_cast<int>(y), c, 0.3f + 0.7f * b);
    }
}

void DrawPanels(Image& img, float x0, float y0, float x1, float y1, int plate, Rgb base, std::uint32_t seed) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
            // Panels only go where something was already drawn, so they follow the deck's shape.
            if (!IsOpaque(img, x, y)) continue;
            // Each plate shares one noise sample, tinting it from 0.88 up; pixels on plate
            // boundaries are darkened to 0.7.
            const int cx = x / plate, cy = y / plate;
            Rgb c = Scale(base, 0.88f + 0.2f * Noise2(cx + 0.5f, cy + 0.5f, seed, 0));
            if (x % plate == 0 || y % plate == 0) c = Scale(c, 0.7f);
            img.px[static_cast<std::size_t>(y) * img.w + x] = c;
        }
}

void DrawLaunchBase(Image& img) {
    // deck
    FillPolygon(img, {{40, 0}, {320, 0}, {350, 40}, {350, 360}, {10, 360}, {10, 40}}, Flat(Rgb{110, 115, 125}));
    DrawPanels(img, 0, 0, 360, 360, 20, Rgb{110, 116, 128}, 3);
    // runway
    FillRect(img, 140, 0, 220, 360, Flat(Rgb{62, 66, 74}));
    // Centre dashes every 30 pixels stop at y 270, before the pad.
    for (int y = 6; y < 270; y += 30) FillRect(img, 178, y, 182, y + 16.0f, Flat(Rgb{240, 240, 240}));
    // Edge lights every 24 pixels along both sides of the runway, each with its own glow.
    for (int y = 10; y < 360; y += 24) {
        FillCircle(img, 144, y, 2, Flat(Rgb{255, 220, 80}));
        FillCircle(img, 216, y, 2, Flat(Rgb{255, 220, 80}));
        Glow(img, 144, y, 6, Rgb{255, 200, 60}, 0.5f);
        Glow(img, 216, y, 6, Rgb{255, 200, 60}, 0.5f);
    }
    // the pad the ship starts on: base-local (150, 280)-(210, 350)
    FillCircle(img, 180, 315, 40, Flat(Rgb{230, 190, 40}));
    FillCircle(img, 180, 315, 35, Flat(Rgb{56, 60, 70}));
    FillRing(img, 180, 315, 24, 27, Flat(Rgb{240, 240, 240}));
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        // Eight pad lights at radius 37.5, between the yellow ring's 35 and 40.
        FillCircle(img, 180 + Cos(a) * 37.5f, 315 + Sin(a) * 37.5f, 2.2f, Flat(Rgb{120, 255, 140}));
        Glow(img, 180 + Cos(a) * 37.5f, 315 + Sin(a) * 37.5f, 7, Rgb{80, 255, 120}, 0.6f);
    }
    // hazard stripes along the deck edges
    for (int y = 40; y < 360; y += 16) {
        FillPolygon(img, {{10, static_cast<float>(y)}, {22, static_cast<float>(y)}, {22, y + 8.0f}, {10, y + 8.0f}}, Flat(Rgb{230, 190, 40}));
        FillPolygon(img, {{338, static_cast<float>(y)}, {350, static_cast<float>(y)}, {350, y + 8.0f}, {338, y + 8.0f}}, Flat(Rgb{230, 190, 40}));
    }
    // hangars and a control tower
    const float hx[2] = {36, 244};
    for (float x : hx) {
        FillRect(img, x, 70, x + 80, 170, Vertical(Rgb{150, 155, 165}, Rgb{90, 94, 104}, 70, 170));
        FillRect(img, x + 8, 120, x + 72, 170, Flat(Rgb{40, 44, 56}));
        for (int i = 0; i < 6; ++i) Line(img, x + 8, 124.0f + i * 8, x + 72, 124.0f + i * 8, 1, Flat(Rgb{70, 74, 86}));
        FillRect(img, x, 64, x + 80, 70, Flat(Rgb{200, 60, 50}));
    }
    FillRect(img, 60, 220, 110, 270, Vertical(Rgb{170, 175, 185}, Rgb{100, 104, 114}, 220, 270));
    FillCircle(img, 85, 245, 16, Radial(Rgb{160, 230, 255}, Rgb{30, 90, 150}, 80, 240, 18));
    Glow(img, 85, 245, 26, Rgb{60, 200, 255}, 0.4f);
    FillRect(img, 250, 220, 310, 280, Vertical(Rgb{170, 175, 185}, Rgb{100, 104, 114}, 220, 280));
    for (int i = 0; i < 3; ++i) FillCircle(img, 265.0f + i * 15, 250, 5, Flat(Rgb{60, 64, 76}));
    DrawText(img, "BASE 01", 0, 13, 180, 4, Align::Centre, Flat(Rgb{240, 240, 240}));
    Outline(img, 0.6f);
}

// Pixels outside the disc or the picture are skipped, so a planet may hang off an edge.
void DrawPlanet(Image& img, float cx, float cy, float r, Rgb light, Rgb dark, Rgb atmosphere, std::uint32_t seed) {
    GlowEllipse(img, cx, cy, r * 1.18f, r * 1.18f, atmosphere, 0.8f, 1.2f);
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            const float dx = (x - cx) / r, dy = (y - cy) / r;
            const float d2 = dx * dx + dy * dy;
            if (d2 > 1 || x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
            // The x scale is wider than the y scale, stretching the noise into horizontal bands.
            const float band = Fbm(x / 40.0f, y / 14.0f, seed, 4, 0);
            // Light comes from the upper left and the front. The centre gets 0.25 + 0.9 * 0.6 =
            // 0.79, and the result is clamped to 0.12 to 1.1.
            const float shade = std::clamp(0.25f + 0.9f * (-dx * 0.6f - dy * 0.5f + std::sqrt(1 - d2) * 0.6f), 0.12f, 1.1f);
            img.px[static_cast<std::size_t>(y) * img.w + x] = Scale(Mix(dark, light, band), shade);
        }
}

void DrawTitle(Image& img) {
    FillRect(img, 0, 0, 360, 480, Vertical(Rgb{16, 18, 40}, Rgb{30, 20, 60}, 0, 480));
    DrawStarfield(img, 77, 300);
    DrawPlanet(img, 300, 470, 170, Rgb{120, 170, 255}, Rgb{30, 60, 140}, Rgb{80, 160, 255}, 12);
    DrawPlanet(img, 60, 150, 26, Rgb{255, 190, 120}, Rgb{150, 70, 40}, Rgb{255, 120, 60}, 13);
    // the ship, large, climbing out of the planet's glow
    Image ship = MakeImage(120, 140);
    DrawCraftInBox(ship, kShipDesign, kShipPalettes[0], Box{0, 0, 120, 140}, 0, 7);
    Outline(ship, 0.5f);
    const FlameDef flame{{255, 255, 255}, {130, 220, 255}, {60, 100, 255}};
    // The flames sit at x 171 and 189, which is 51 and 69 within the pasted ship, twice the
    // sprite's flame positions 25.5 and 34.5. They are drawn before the ship is pasted, so the
    // ship covers their roots.
    DrawFlameFrame(img, 171, 272, 50, 16, 1, flame);
    DrawFlameFrame(img, 189, 272, 50, 16, 1, flame);
    Paste(img, ship, 120, 136);
    DrawText(img, "ZODOZAVADER", 0, 40, 180, 30, Align::Centre, Vertical(Rgb{255, 255, 220}, Rgb{255, 120, 30}, 36, 80),
             Rgb{60, 16, 10}, 3);
    DrawText(img, "SF SHOOTING GAME", 0, 18, 180, 84, Align::Centre, Flat(Rgb{140, 230, 255}), Rgb{16, 20, 50}, 2);
    // key hints: nothing else draws text on the title
    DrawPanelBox(img, 40, 318, 320, 468, Rgb{20, 24, 56}, Rgb{90, 140, 220});
    const char* const keys[] = {"ENTER", "O", "P", "K / M", "ESC"};
    const char* const what[] = {"START", "START, NO DEATH", "START, 999 LIVES", "KEYBOARD / MOUSE", "QUIT"};
    for (int i = 0; i < 5; ++i) {
        // Five rows 27 pixels apart from y 328. Keys are right-aligned at x 120 and their meanings
        // left-aligned at x 134.
        const float y = 328.0f + i * 27;
        DrawText(img, keys[i], 0, 15, 120, y, Align::Right, Flat(Rgb{255, 220, 90}));
        DrawText(img, what[i], 0, 15, 134, y, Align::Left, Flat(Rgb{235, 240, 255}));
    }
}

void DrawEnding(Image& img, int index) {
    // drawn over the falling streaks: black shows them
    if (index == 0) {
        DrawPlanet(img, 180, 560, 220, Rgb{120, 200, 255}, Rgb{40, 90, 160}, Rgb{80, 170, 255}, 21);
        // The ship is drawn at 1.5 times the sprite's size and pasted at x 135, which centres it
        // on x 180. Its flames are drawn first.
        Image ship = MakeImage(90, 105);
        DrawCraftInBox(ship, kShipDesign, kShipPalettes[0], Box{0, 0, 90, 105}, 0, 7);
        Outline(ship, 0.5f);
        const FlameDef flame{{255, 255, 255}, {130, 220, 255}, {60, 100, 255}};
        DrawFlameFrame(img, 173, 260, 40, 12, 1, flame);
        DrawFlameFrame(img, 187, 260, 40, 12, 1, flame);
        Paste(img, ship, 135, 158);
        DrawText(img, "PEACE RETURNS", 0, 28, 180, 40, Align::Centre, Vertical(kWhite, Rgb{120, 220, 255}, 40, 74), Rgb{16, 30, 70}, 2);
        DrawText(img, "TO THE GALAXY", 0, 20, 180, 78, Align::Centre, Flat(Rgb{220, 235, 255}), Rgb{16, 30, 70}, 1);
    } else {
        DrawPlanet(img, 180, 230, 90, Rgb{255, 200, 120}, Rgb{170, 80, 40}, Rgb{255, 140, 60}, 22);
        DrawText(img, "THANK YOU", 0, 36, 180, 60, Align::Centre, Vertical(Rgb{255, 255, 220}, Rgb{255, 150, 40}, 60, 104), Rgb{60, 16, 10}, 2);
        DrawText(img, "FOR PLAYING", 0, 28, 180, 104, Align::Centre, Vertical(Rgb{255, 255, 220}, Rgb{255, 150, 40}, 104, 140), Rgb{60, 16, 10}, 2);
        DrawText(img, "ZODOZAVADER", 0, 30, 180, 360, Align::Centre, Vertical(Rgb{255, 255, 255}, Rgb{120, 200, 255}, 360, 400), Rgb{16, 30, 70}, 2);
        DrawText(img, "SF SHOOTING GAME", 0, 16, 180, 402, Align::Centre, Flat(Rgb{180, 220, 255}));
    }
}

}  // namespace

Image DrawIcon() {
    Image img = MakeImage(kIconSize, kIconSize);
    // The ship in play, scaled to the icon's height and centred.
    const float k = kIconSize / 70.0f;
    const float w = 60.0f * k;
    DrawCraftInBox(img, kShipDesign, kShipPalettes[0], Box{(kIconSize - w) / 2, 0, w, kIconSize}, 0, 7);
    Outline(img, 0.5f);
    FinishSprite(img);
    return img;
}

Image DrawAsset(const AssetDef& a) {
    Image img = MakeImage(a.w, a.h);
    bool opaque = false;
    // The asset's index picks the table entry or the variant within each kind of picture.
    switch (a.art) {
        case Art::Placeholder: DrawPlaceholder(img); break;
        case Art::Coin: DrawCoin(img, kCoins[a.index]); break;
        case Art::Explosion: DrawExplosionStrip(img, kExplosions[a.index]); break;
        case Art::BeamColumn: DrawBeamColumn(img, a.index); break;
        case Art::Fragments: DrawFragments(img, a.index); break;
        case Art::Ship: DrawShip(img, a.index); break;
        case Art::ShipFlame: DrawShipFlame(img); break;
        case Art::EngineFlame: DrawEngineFlames(img, kEngineFlames[a.index]); break;
        case Art::Craft: DrawCraft(img, a.index); break;
        case Art::Bullet: DrawBullets(img, kBullets[a.index]); break;
        case Art::Bolt: DrawBolts(img, a.index); break;
        case Art::Wave: DrawWave(img, kWaves[a.index]); break;
        case Art::Missile: DrawMissile(img, kMissiles[a.index]); break;
        case Art::MuzzleFlash: DrawMuzzleFlash(img, kMuzzles[a.index]); break;
        case Art::PowerUp: DrawPowerUp(img); break;
        case Art::BeamPanel: DrawBeamPanel(img, a.index); break;
        case Art::ScoreStrip: DrawScoreStrip(img); break;
        case Art::DigitSheet: DrawDigitSheet(img, kDigitSheets[a.index]); break;
        case Art::Lettering: DrawLettering(img, a.index); break;
        case Art::Background:
            DrawBackground(img, kBackgrounds[a.index]);
            // Cloud backgrounds stay sprites so their black shows the layer below; other
            // backgrounds and the title are finished as opaque.
            opaque = kBackgrounds[a.index].style != BackStyle::Clouds;
            break;
        case Art::LaunchBase: DrawLaunchBase(img); break;
        case Art::Title:
            DrawTitle(img);
            opaque = true;
            break;
        case Art::Ending: DrawEnding(img, a.index); break;
    }
    bool glowing = false;  // pictures made of light: trim the faint fringe of their glow
    switch (a.art) {
        case Art::Explosion: case Art::BeamColumn: case Art::ShipFlame: case Art::EngineFlame: case Art::Bullet:
        case Art::Bolt: case Art::Wave: case Art::MuzzleFlash: glowing = true; break;
        default: break;
    }
    // Glowing kinds pass 40 to FinishSprite instead of 16.
    if (opaque) FinishOpaque(img);
    else FinishSprite(img, glowing ? 40.0f : 16.0f);
    return img;
}
