/*
 * Converts a steady_clock reading to nanoseconds; only differences between readings carry meaning.
 */
#include "viewer/monotonic_clock.h"

#include <chrono>

std::int64_t monotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
