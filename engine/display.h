// Display device and surfaces. (Stand-in until the display lands.)
#pragma once

int DisplayDeviceExists();
void FlipToGDISurface();
void ReleaseDisplay();
