#pragma once

#include "scene/random.h"

// Inside the scene library and its tests: the order of seeding's draws, which seedClumps and
// seedPoint draw in and which the vector kernel computes from by jumping the random source ahead.

// Every value seeding draws is a pair of draws: a sign, then a magnitude. The sign applies to the
// finished magnitude, which is what (sign * m) rem modulus / divisor gives with truncating
// division, since m is never negative.
constexpr int drawsPerPair = 2;
inline int signedDraw(int modulus, int divisor) {
  const bool negative = (randomNext() & 1) != 0;
  const int magnitude = randomNext() % modulus / divisor;
  return negative ? -magnitude : magnitude;
}

// The pairs of a point in the order seedPoint draws them: an attempt is the offsets x, y and z,
// drawn again until one is accepted; then the final z offset n.
enum PointPair { xPair, yPair, zPair, nPair };
constexpr int pairsPerAttempt = zPair + 1;
constexpr int pairsPerPoint = nPair + 1;
constexpr int drawsPerAttempt = drawsPerPair * pairsPerAttempt;
constexpr int pointDraws = drawsPerPair * pairsPerPoint;

// Counting draws from the state before an attempt, the magnitude of a pair is the draw that
// leaves the state this many draws on, and its sign the draw before: x after 2, y after 4, z
// after 6 and n after 8.
constexpr int magnitudeDraw(PointPair pair) {
  return drawsPerPair * (pair + 1);
}

// The sign a draw gives, as a bit of the state it leaves: bit 0 of the result.
constexpr std::uint32_t signBit = std::uint32_t{1} << resultShift;
