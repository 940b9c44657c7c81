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

// Division of a result (0 to randomMax) by a fixed divisor from 3 up in 16-bit words, as the high
// halves of two products: n / divisor == wordQuotient(divisor, n) for every result n. Word lanes
// have a high-half multiplication but no shift by a count per lane, so the second product is the
// shift; the remainder n - quotient * extent then stays in 16 bits too.
struct WordDivisor {
  std::uint16_t magic, scale, extent;
};

constexpr WordDivisor wordDivisor(int divisor) {
  // Every result is below 2^15, so a divisor beyond it leaves a quotient of 0.
  if (divisor > randomMax) return {0, 0, 0};
  // With 2^s < divisor <= 2^(s + 1), magic = ceil(2^(16 + s) / divisor) is below 2^16, and
  // n * magic / 2^(16 + s) exceeds n / divisor by less than 1 / divisor for every n < 2^15: too
  // little to reach the next quotient. The scale 2^(16 - s) then divides by 2^s.
  int s = 0;
  while ((2 << s) < divisor) ++s;
  const std::uint64_t power = std::uint64_t{1} << (16 + s);
  const std::uint64_t magic =
      (power + static_cast<std::uint64_t>(divisor) - 1) / static_cast<std::uint64_t>(divisor);
  return {static_cast<std::uint16_t>(magic), static_cast<std::uint16_t>(1u << (16 - s)),
          static_cast<std::uint16_t>(divisor)};
}

inline std::uint32_t wordQuotient(const WordDivisor& divisor, std::uint32_t n) {
  return ((n * divisor.magic) >> 16) * divisor.scale >> 16;
}
