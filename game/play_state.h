// The play state that the title, the stage routines, the player side and the boss side share, the
// title's mode globals, and the new-game and stage resets.
#pragma once

struct FloatPoint {
    float x;
    float y;
};

// Play state.
extern float g_StageTime;          // stage clock, advanced by the stage routines and the ending
extern int g_StageFrameCount;      // frames of stage 1 and of the ending
extern FloatPoint g_PlayerPos;     // top-left corner of the ship picture
extern FloatPoint g_PlayerVelocity;
extern int g_PlayerAlive;          // 1 = the ship can be hit
extern int g_RespawnProtection;
extern int g_NoDeath;              // 1 = hits never cost lives (title's O start)
extern int g_Lives;
extern int g_PowerLevel;
extern int g_Score;
extern int g_HighScore;
extern int g_Paused;
extern int g_ContinuePrompt;
extern int g_ClearEnemyShots;      // only ever 0

// Title modes: written by the title, one value throughout play.
extern int g_PlayMode;
extern int g_LevelSetting;
extern int g_AttackMode;
extern int g_SecondPassMode;
extern int g_TranslucencyOn;
extern int g_AutoFire;
extern int g_MouseControl;
extern int g_KeyboardControl;
extern int g_ExplosionStyle;

void ResetPlayerAndScroll();
void ResetStage();
