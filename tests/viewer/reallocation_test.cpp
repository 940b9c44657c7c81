// Changing the clump count from the keyboard replaces the whole scene; however often it is done,
// the heap must come back to the same figure whenever the same count is chosen again.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "shared/scene_fixture.h"
#include "viewer_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTELLE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORTELLE_ADDRESS_SANITIZER 1
#endif

#if VORTELLE_ADDRESS_SANITIZER
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define VORTELLE_VALGRIND_HEADERS 1
#endif
#endif

namespace {

// Bytes of heap in use, from whichever allocator serves the process: glibc's figures do not see
// AddressSanitizer's allocator nor valgrind's, which report through their own interfaces.
std::size_t heapInUse() {
#if VORTELLE_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
#if VORTELLE_VALGRIND_HEADERS
  if (RUNNING_ON_VALGRIND) {
    unsigned long leaked = 0, dubious = 0, reachable = 0, suppressed = 0;
    VALGRIND_DO_QUICK_LEAK_CHECK;
    VALGRIND_COUNT_LEAKS(leaked, dubious, reachable, suppressed);
    return leaked + dubious + reachable + suppressed;
  }
#endif
  const struct mallinfo2 info = mallinfo2();
  // Blocks from the heap proper and blocks mapped on their own.
  return info.uordblks + info.hblkhd;
#endif
}

class Reallocation : public ViewerTest {};

TEST_F(Reallocation, ThousandClumpCountChangesComeBackToTheSameHeap) {
  setUpScene(8, 100, 512, 512, 1);
  // A few rounds first. Whatever is set up on first use is then there, and glibc's per-thread
  // cache, which keeps up to seven freed blocks of each small size and counts them in use, has
  // filled for the clump arrays and point tables of every count.
  for (int round = 0; round < 10; ++round) {
    for (unsigned char key = '1'; key <= '9'; ++key) onKeyboard(key, 0, 0);
  }

  const int presses = 1000;
  // Filled in place so that the measuring itself takes nothing from the heap.
  std::vector<std::size_t> heap(presses);
  std::vector<int> counts(presses);
  for (int press = 0; press < presses; ++press) {
    const int count = press % 9 + 1;
    onKeyboard(static_cast<unsigned char>('0' + count), 0, 0);
    counts[press] = clumpCount;
    heap[press] = heapInUse();
  }

  for (int press = 0; press < presses; ++press) {
    ASSERT_EQ(counts[press], press % 9 + 1) << "press " << press;
  }
  // The figure must follow the scene, or it could not show a leak: 9 clumps hold 8 more point
  // arrays than 1 clump does.
  const std::size_t pointArray = 100 * sizeof(Body);
  EXPECT_GE(heap[8], heap[0] + 8 * pointArray);
  for (int press = 9; press < presses; ++press) {
    ASSERT_EQ(heap[press], heap[press - 9])
        << "press " << press << " (" << counts[press] << " clumps) against nine presses before";
  }
}

}  // namespace
