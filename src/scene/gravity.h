#pragma once

struct Body;

// One tick: every point under every clump, then every clump under every other clump. Call
// stepPoints first, so that points see the clumps where the previous tick left them.
void stepPoints();
void stepClumps();

// Moves a under the pull of b: one complete explicit step of its own, velocity first and then
// position with the new velocity. This is the definition every faster form must reproduce.
void pairUpdate(Body& a, const Body& b);
