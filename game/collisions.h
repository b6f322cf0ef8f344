// The collision and scoring pass: once per stage frame, after the present and the ship's move.
#pragma once

// Moves the ring shots and tests them; runs before RunCollisions.
void UpdateRingShots();
// Collects the pickups the ship touches, moves the player's shots and missiles and tests them
// against the enemies and the bosses.
void RunCollisions();

// What a hit sets off; the targets' own routines play it out in later frames.
void MarkEnemyHit(int i);             // the small enemy's explosion starts
void MarkLargeEnemyDestroyed(int i);  // the large enemy's explosion starts
void MarkStage1BossHit();
void MarkSpareBossAHit();
void MarkStage3BossHit();
void MarkSpareBossBHit();
void MarkStage2BossHit();
// The power-up is applied by UpdatePowerUpItem on the next frame.
void CollectPowerUpItem();
// The coin's burst plays until DrawEnemyCoin ends it; until then the coin cannot be taken again.
void BeginEnemyCoinBurst(int i);
