// What a processor offers is easy to lose quietly: an emulator raising the largest SVE length
// leaves a process at its starting length of 512 bits, a processor model without SVE2 simply has
// none, and a build that leaves out an instruction set dispatches to a narrower one without a
// word. The per-target tests pass on whatever they are given, so this test holds dispatch to the
// instruction sets and widths named from outside Highway: by the run, or on x86-64 Linux by the
// kernel's flags of the processor.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/dispatch_test.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace dispatch_test {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The scene's kernels size their vectors of floats with the same tag.
size_t FloatVectorBits() {
  return hn::Lanes(hn::ScalableTag<float>()) * 32;
}

}  // namespace HWY_NAMESPACE
}  // namespace dispatch_test
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(__has_include)
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif
#endif

namespace dispatch_test {
HWY_EXPORT(FloatVectorBits);

// "NAME:BITS" of each x86 instruction set whose every feature the "flags" line of /proc/cpuinfo
// lists, widest first: the features Highway 1.0.3 reads from CPUID for each, under the kernel's
// names (pni is SSE3, abm is LZCNT). The kernel drops the AVX and AVX-512 flags when the system
// does not save their registers, which Highway checks apart. Each set needs all of the narrower
// ones, as Highway's do. Empty when cpuinfo has no flags line.
std::string x86TargetsOfCpuinfo(const std::string& cpuinfo) {
  std::set<std::string> flags;
  std::istringstream lines(cpuinfo);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 5, "flags") != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream words(line.substr(colon + 1));
    for (std::string word; words >> word;) flags.insert(word);
    break;
  }
  struct Target {
    const char* name;
    int bits;
    std::vector<const char*> features;
  };
  // Narrowest first, each adding to the one before.
  const Target targets[] = {
      {"SSSE3", 128, {"sse", "sse2", "pni", "ssse3"}},
      {"SSE4", 128, {"sse4_1", "sse4_2", "pclmulqdq", "aes"}},
      {"AVX2", 256, {"avx", "avx2", "f16c", "fma", "abm", "bmi1", "bmi2"}},
      {"AVX3", 512, {"avx512f", "avx512vl", "avx512dq", "avx512bw"}},
      {"AVX3_DL",
       512,
       {"avx512_vnni", "vpclmulqdq", "avx512vbmi", "avx512_vbmi2", "vaes", "avx512_vpopcntdq",
        "avx512_bitalg"}},
  };
  std::string reached;
  for (const Target& target : targets) {
    bool hasAll = true;
    for (const char* feature : target.features) hasAll = hasAll && flags.count(feature) != 0;
    if (!hasAll) break;
    reached = std::string(target.name) + ':' + std::to_string(target.bits) +
              (reached.empty() ? "" : " ") + reached;
  }
  return reached;
}

// What dispatch must reach on this machine, or empty where nothing names it.
std::string expectedTargets() {
  if (const char* named = std::getenv("VORTELLE_EXPECTED_TARGETS")) return named;
#if HWY_ARCH_X86_64 && defined(__linux__)
  std::ifstream file("/proc/cpuinfo");
  std::stringstream cpuinfo;
  cpuinfo << file.rdbuf();
  std::string expected = x86TargetsOfCpuinfo(cpuinfo.str());
#ifdef RUNNING_ON_VALGRIND
  // Valgrind runs the program on a processor of its own, without AVX-512.
  if (RUNNING_ON_VALGRIND) {
    const std::size_t avx2 = expected.find("AVX2:");
    if (avx2 != std::string::npos) expected.erase(0, avx2);
  }
#endif
  // Highway's fallbacks, whichever this compiler builds.
  const struct {
    std::int64_t target;
    const char* named;
  } fallbacks[] = {{HWY_EMU128, "EMU128:128"}, {HWY_SCALAR, "SCALAR:32"}};
  for (const auto& fallback : fallbacks) {
    if ((HWY_TARGETS & fallback.target) == 0) continue;
    if (!expected.empty()) expected += ' ';
    expected += fallback.named;
  }
  return expected;
#else
  return "";
#endif
}
}  // namespace dispatch_test

// VORTELLE_EXPECTED_TARGETS lists, widest first, "NAME:BITS" for every instruction set dispatch
// can reach, as in "SVE2:512 SVE:512 NEON:128 SCALAR:32"; on x86-64 Linux the kernel's flags name
// them where the run does not.
TEST(Dispatch, ReachesTheTargetsAndWidthsTheRunNames) {
  const std::string expected = dispatch_test::expectedTargets();
  if (expected.empty()) GTEST_SKIP() << "VORTELLE_EXPECTED_TARGETS names none";
  std::string reached;
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    if (!reached.empty()) reached += ' ';
    reached += hwy::TargetName(target);
    reached += ':' + std::to_string(HWY_DYNAMIC_DISPATCH(dispatch_test::FloatVectorBits)());
  }
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_EQ(reached, expected);
}

TEST(Dispatch, CpuinfoFlagsNameTheX86Targets) {
  const std::string avx2 =
      "sse sse2 pni pclmulqdq ssse3 fma sse4_1 sse4_2 aes avx f16c abm bmi1 avx2 bmi2";
  const std::string avx3 = avx2 + " avx512f avx512dq avx512bw avx512vl";
  const std::string deepLearning = avx3 +
                                   " avx512vbmi avx512_vbmi2 gfni vaes vpclmulqdq avx512_vnni "
                                   "avx512_bitalg avx512_vpopcntdq";
  const struct {
    const char* processor;
    std::string flags;
    const char* targets;
  } cases[] = {
      {"Zen 2 and 3", avx2 + " sha_ni clzero", "AVX2:256 SSE4:128 SSSE3:128"},
      {"Skylake-SP", avx3 + " avx512cd", "AVX3:512 AVX2:256 SSE4:128 SSSE3:128"},
      {"Zen 5, Sapphire Rapids", deepLearning + " avx_vnni avx512_bf16",
       "AVX3_DL:512 AVX3:512 AVX2:256 SSE4:128 SSSE3:128"},
      // Ice Lake has the AVX-512 VNNI but not the later VEX one; Highway asks for the former.
      {"Ice Lake", deepLearning, "AVX3_DL:512 AVX3:512 AVX2:256 SSE4:128 SSSE3:128"},
      {"AVX-512F without BW", avx2 + " avx512f avx512cd avx512er avx512pf",
       "AVX2:256 SSE4:128 SSSE3:128"},
      {"AVX2 without FMA, as in some virtual machines",
       "sse sse2 pni pclmulqdq ssse3 sse4_1 "
       "sse4_2 aes avx f16c abm bmi1 avx2 bmi2",
       "SSE4:128 SSSE3:128"},
      {"AVX-512 without AVX2",
       "sse sse2 pni ssse3 sse4_1 sse4_2 pclmulqdq aes avx512f avx512dq "
       "avx512bw avx512vl",
       "SSE4:128 SSSE3:128"},
      {"SSSE3 alone", "fpu sse sse2 pni ssse3", "SSSE3:128"},
      {"no flags line", "", ""},
  };
  for (const auto& c : cases) {
    const std::string cpuinfo =
        c.flags.empty() ? "processor\t: 0\n"
                        : "processor\t: 0\nmodel name\t: x\nflags\t\t: " + c.flags +
                              "\nbugs\t\t: avx512_vnni\n\nprocessor\t: 1\nflags\t\t: sse\n";
    EXPECT_EQ(dispatch_test::x86TargetsOfCpuinfo(cpuinfo), c.targets) << c.processor;
  }
}
#endif
