// Sound objects. (Stand-in until the sound objects land.)
#pragma once

void ReleaseSounds();
