// Instance numbers of the drawing mechanisms' tables, shared by the picture list and the drawers.
#pragma once

enum ExplosionId { kExCoinBurst, kExBossSmall, kExEnemyB, kExEnemyA, kExPuff, kExBig };

// Beam columns: palette base + frame number 1..16.
enum BeamId { kBeamMain = 0, kBeamGold = 100, kBeamDim = 200 };

enum BulletId {
    kBuDrop,
    kBuDropGreen,
    kBuDropYellow,
    kBuEnemyStar,
    kBuBossPetal,
    kBuBossOrb,
    kBuBossOrbPink,
    kBuArcDiamond,
    kBuArcStar,
    kBuPairNeedle,
    kBuBigPurple,
    kBuBigRed,
    kBuBigGreen,
    kBuSmallWhite,
    kBuRingOrange,
    kBuRingTeal,
    kBuStreamCyan,
    kBuStreamViolet,
    kBuStreamGrey,
    kBuSingleAmber,
    kBuChainHeadL,
    kBuChainHeadR,
    kBuChainBodyL,
    kBuChainBodyR,
    kBuHook,
    kBuDebris,
    kBuRingShot,
};

enum BoltId {
    kBoltSixForward,
    kBoltSixBack,
    kBoltTwinUp,
    kBoltTwinLeft,
    kBoltTwinRight,
    kBoltTwinUp0,
    kBoltTwinLeft0,
    kBoltTwinRight0,
};

// Crafts; the boss entries are followed by their three damage pictures.
enum CraftId {
    kCraftSzak1,
    kCraftSzak2,
    kCraftSzak3,
    kCraftSzak4,
    kCraftSzak5,
    kCraftSzak6,
    kCraftSzak7,
    kCraftSzak8,
    kCraftSzak9,
    kCraftSzak10,
    kCraftBoss1,
    kCraftBoss1FlyBy,
    kCraftBoss2,
    kCraftBoss3 = kCraftBoss2 + 4,
    kCraftCount = kCraftBoss3 + 4,
};

enum LetteringId { kLetterCaption, kLetterRanking, kLetterContinue, kLetterLevel };

enum BackgroundId { kBackPlanet, kBackSpace, kBackClouds, kBackDesert, kBackLava };
