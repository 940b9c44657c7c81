#pragma once

#include "scene/body.h"

// One tick: every point under every clump, then every clump under every other clump. Call
// stepPoints first, so that points see the clumps where the previous tick left them.
void stepPoints();
void stepClumps();

// Moves a under the pull of b: one complete explicit step of its own, velocity first and then
// position with the new velocity. This is the definition every faster form must reproduce.
void pairUpdate(Body& a, const Body& b);

// stepPoints as the plain triple loop over pairUpdate: the baseline the fast step is measured
// against and the oracle it is tested against.
void stepPointsReference();

// gravity_vector.h holds the fast step and stepPointsTarget, the instruction set it runs on.
