// The title screen, the keys that act in every state, pause and the continue prompt.
#pragma once

// Raises the continue prompt on the frame the lives run out; called by every stage frame after
// the score line, before the present.
void ShowContinuePrompt();
// The paused branch of the stage routines: Y at the continue prompt resumes with fresh lives.
void TryContinue();
