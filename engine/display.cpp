#include "engine/display.h"

int DisplayDeviceExists() { return 0; }
void FlipToGDISurface() {}
void ReleaseDisplay() {}
