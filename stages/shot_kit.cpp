/*
 * Blits one frame of a strip whose frames sit side by side.
 */
#include "stages/shot_kit.h"

#include "engine/blit.h"

void BlitSpriteFrame(float x, float y, const SpriteStrip& strip, int frame) {
    // Frame 2 of a 20-pixel strip starts at x 40.
    const int left = frame * strip.width;
    Blit(static_cast<int>(x), static_cast<int>(y), *strip.image, left, 0, left + strip.width, strip.height);
}
