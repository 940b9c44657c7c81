#pragma once

#include <cstdint>

// Nanoseconds on a clock that only runs forward, whatever is done to the time of day. Tests link
// a stand-in that they set themselves.
std::int64_t monotonicNanoseconds();
