#pragma once

struct Body;

// Lays out every clump and every point afresh for the current counts and window size.
void seedScene();

// The two passes of seedScene, for tests that look inside one seeding. width and height are the
// extents in force; seedPoint returns the number of attempts the point took.
void seedClumps(int width, int height);
int seedPoint(Body& point, const Body& clump, int width, int height);

// The extent seeding really uses for a window extent: below 6 the acceptance radius would be 0,
// so such extents fall back to the start-up extent of 512.
int seedingExtent(int windowExtent);
