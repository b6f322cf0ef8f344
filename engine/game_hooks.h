// The game routines the engine calls: the start-up, the key-down handler and one routine per
// game state (1 title, 2 stage 1, 3 stage 2, 6 stage 3, 4 ending).
#pragma once

void StartUpGame();
void HandleKeyDown(int key);
void RunTitle();
void RunStage1();
void RunStage2();
void RunStage3();
void RunEnding();
