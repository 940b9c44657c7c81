#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The instruction sets the benchmarks run the fast step, the seeding and the limit on, each in
// turn in one process: Highway's target bits, widest first.
using TargetList = std::vector<std::int64_t>;

// Takes --targets=NAME,NAME (Highway's names, as AVX3,AVX2, or all) out of argv. Without it, every
// instruction set of the processor's own, all that dispatch reaches but the software fallbacks.
// False, with the reason in error, for a name the processor does not run or an empty list.
bool takeTargetsFlag(int& argc, char** argv, TargetList& targets, std::string& error);

// Highway's name of a target, as "AVX3".
const char* targetName(std::int64_t target);

// Makes dispatch reach target alone, or the machine's best for 0. False, with what it reached in
// reached, where a fast operation lands elsewhere.
bool dispatchTo(std::int64_t target, const char* (*dispatchedTarget)(), std::string& reached);
