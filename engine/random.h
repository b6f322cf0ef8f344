// The game's random numbers: the C library's rand() sequence, on a state of the game's own.
// The sound library draws from rand() on its own thread; on the shared state that would move the
// game's numbers by thread timing. Here nothing but the game's own calls does.
#pragma once

// As srand(seed).
void SeedRand(unsigned seed);
// As rand(): the same numbers for the same seed, 0 to RAND_MAX; unseeded, as if seeded with 1.
int Rand();
