#pragma once

// Lays out every clump and every point afresh for the current counts and window size.
void seedScene();

// seedScene as the plain loop of attempts, one draw after another: the baseline the fast seeding
// is measured against and the oracle it is tested against.
void seedSceneReference();

// seeding_vector.h holds the fast point pass and seedPointsTarget, the instruction set it runs on.
