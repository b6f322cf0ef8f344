/*
 * Holds the active display profile, the windowed 360 x 600 one until another is set.
 */
#include "engine/profile.h"

DisplayProfile g_Profile = kProfileWin600;
