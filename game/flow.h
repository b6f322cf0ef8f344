// Changes of game state, shared by the title, the global keys, the defeat sequences and the ending.
#pragma once

// Writes the new state, then 0 to the previous state, so the new state's routine sees the
// first-frame flag on its first frame.
void ChangeGameState(int state);
// The uncover transition out of the picture now in the back buffer: kind 3 over `steps` presents.
void StartUncoverTransition(int steps);
// The new-game reset of the title's game start and the T key.
void ResetForNewGame();
