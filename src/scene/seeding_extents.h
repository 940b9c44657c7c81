#pragma once

// Inside the scene library and its tests: the extents a window is laid out in.

// The attempts a layout may take beyond those of the same counts in a square window. A point is
// drawn again until it lies within a sixth of the smaller extent of its clump while its offsets
// spread over the larger one, so in a thin window a point takes many times the attempts it takes
// in a square one; docs/performance.md gives what an attempt costs.
constexpr double seedingAttemptBudget = 6e8;

// The extents seeding really uses for a window pixelsWide by pixelsHigh and a scene of
// clumpTotal clumps of pointsEach points. Below 6 the acceptance radius would be 0, so such an
// extent falls back to the start-up extent of 512. The window's own extents are kept whenever the
// layout is expected to take at most seedingAttemptBudget attempts more than in a square window
// of the larger extent; otherwise the smaller extent is raised just as far as that needs, at most
// to the larger.
void seedingExtents(int pixelsWide, int pixelsHigh, int clumpTotal, int pointsEach, int& width,
                    int& height);

// The mean number of attempts seedPoint makes for a point at these extents (at least 1 each), for
// magnitude draws that are independent and uniform: exact, from the number of combinations of
// draws that are accepted. Its cost grows with the square of the acceptance radius.
double expectedAttemptsPerPoint(int width, int height);

// At least expectedAttemptsPerPoint, and at most four times it (about 2.7 times for large radii),
// at the cost of a few divisions: what a caller that has to look before it seeds can afford to
// ask about any extents.
double attemptsPerPointBound(int width, int height);
