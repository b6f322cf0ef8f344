// The display profile: everything that differs between the six deliverables. Each deliverable's
// main sets g_Profile before the entry point runs; every screen-dependent value follows from it.
#pragma once

struct DisplayProfile {
    const char* name;
    int width;            // W
    int height;           // H
    int left;             // L: playfield left edge (the playfield is 360 wide)
    int fullscreen;       // 1 fullscreen, 0 windowed
    int windowFlags;      // bit 0 not topmost, bit 1 keep running while inactive, bit 2 start hidden
    int surfaceMode;      // 1 screen surfaces placed by the display driver, 2 in system memory
    int fullscreenDepth;  // 0: the desktop's colour depth, else bits per pixel (16)
    int newGameLives;     // lives at a new game
    int creditYear;       // year shown in two of the ending's credit lines
};

inline constexpr DisplayProfile kProfileFs800{"shooter_fs800", 800, 600, 220, 1, 0, 1, 0, 999, 2012};
inline constexpr DisplayProfile kProfileFs640{"shooter_fs640", 640, 480, 140, 1, 0, 1, 0, 999, 2012};
inline constexpr DisplayProfile kProfileWin480{"shooter_win480", 360, 480, 0, 0, 3, 1, 0, 999, 2012};
inline constexpr DisplayProfile kProfileWin600{"shooter_win600", 360, 600, 0, 0, 3, 1, 0, 999, 2012};
inline constexpr DisplayProfile kProfileFs800Sys{"shooter_fs800_sys", 800, 600, 220, 1, 0, 2, 16, 1, 2011};
inline constexpr DisplayProfile kProfileWin600Sys{"shooter_win600_sys", 360, 600, 0, 0, 3, 2, 0, 1, 2011};

inline constexpr const DisplayProfile* kAllProfiles[] = {&kProfileFs800,  &kProfileFs640,    &kProfileWin480,
                                                         &kProfileWin600, &kProfileFs800Sys, &kProfileWin600Sys};

extern DisplayProfile g_Profile;
