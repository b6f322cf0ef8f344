// The collision and scoring pass: once per stage frame, after the present and the ship's move.
#pragma once

// Moves the ring shots and tests them; runs before RunCollisions.
void UpdateRingShots();
// Collects the pickups the ship touches, moves the player's shots and missiles and tests them
// against the enemies and the bosses.
void RunCollisions();
