#pragma once

#include <cstdint>

struct Body;

// Lays out every clump and every point afresh for the current counts and window size.
void seedScene();

// seedScene as the plain loop of attempts, one draw after another: the baseline the fast seeding
// is measured against and the oracle it is tested against.
void seedSceneReference();

// The two passes of seedScene, for tests that look inside one seeding. width and height are the
// extents in force; seedPoint returns the number of attempts the point took.
void seedClumps(int width, int height);
int seedPoint(Body& point, const Body& clump, int width, int height);

// A point is drawn again until it lies within this distance of its clump: the smaller extent
// divided by radiusDivisor, in whole units.
constexpr int radiusDivisor = 6;
int acceptanceRadius(int width, int height);

// The extents seeding really uses for a window pixelsWide by pixelsHigh and a scene of
// clumpTotal clumps of pointsEach points. Below 6 the acceptance radius would be 0, so such an
// extent falls back to the start-up extent of 512. A point is drawn again until it lies within a
// sixth of the smaller extent while its offsets spread over the larger one, so in a thin window
// the attempts grow with the square of width over height. The window's own extents are kept
// whenever the whole seeding is expected to fit seedingAttemptBudget; otherwise the smaller
// extent is raised just as far as the budget needs, but never beyond an eighth of the larger.
void seedingExtents(int pixelsWide, int pixelsHigh, int clumpTotal, int pointsEach, int& width,
                    int& height);

// Expected attempts of seeding in about a second: the fast seeding takes 0.6 to 0.7 ns an attempt
// where nearly all are rejected, on an AVX2 machine.
constexpr double seedingAttemptBudget = 1.5e9;

// The mean number of attempts seedPoint makes for a point at these extents (at least 1 each), for
// magnitude draws that are independent and uniform: exact, from the number of combinations of
// draws that are accepted. Its cost grows with the square of the acceptance radius.
double expectedAttemptsPerPoint(int width, int height);

// The largest sum of squared offsets qx * qx + qy * qy + qz * qz that seedPoint accepts for these
// extents: it rounds the distance before comparing, so a few sums beyond the squared radius pass.
// An attempt is accepted exactly when its sum is at most this.
std::int32_t acceptedSquareLimit(int width, int height);

// Division of a draw (0 to 32767) by a fixed positive divisor as a multiplication and a shift,
// exact for every draw: n / divisor == (n * multiplier) >> shift, without overflow in 32 bits.
struct DrawDivisor {
  std::uint32_t multiplier;
  int shift;
};
DrawDivisor drawDivisor(int divisor);

// The instruction set the fast seeding dispatches to on this machine, such as "AVX2".
const char* seedSceneTarget();
