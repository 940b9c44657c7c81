#pragma once

// Lays out every clump and every point afresh for the current counts and window size.
void seedScene();

// seedScene as the plain loop of attempts, one draw after another: the baseline the fast seeding
// is measured against and the oracle it is tested against.
void seedSceneReference();

// The instruction set the fast seeding dispatches to on this machine, such as "AVX2".
const char* seedSceneTarget();
