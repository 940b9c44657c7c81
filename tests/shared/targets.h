#pragma once

#include <cstdint>
#include <vector>

// The instruction sets compiled into the fast step and seeding that this machine can run, the
// widest first, down to the one-lane fallback.
std::vector<std::int64_t> runnableTargets();

// Makes run-time dispatch choose the given instruction set, as if it were the widest the machine
// had; releaseTarget returns to the machine's own.
void forceTarget(std::int64_t target);
void releaseTarget();

const char* targetName(std::int64_t target);
