// Changing the clump count from the keyboard replaces the whole scene; however often it is done,
// the heap must come back to the same figure whenever the same count is chosen again.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "heap_counter.h"
#include "shared/scene_fixture.h"
#include "viewer_fixture.h"

namespace {

class Reallocation : public ViewerTest {};

TEST_F(Reallocation, ThousandClumpCountChangesComeBackToTheSameHeap) {
  setUpScene(8, 100, 512, 512, 1);
  // One round first, so that whatever is set up on first use is there before measuring.
  for (unsigned char key = '1'; key <= '9'; ++key) onKeyboard(key, 0, 0);

  const int presses = 1000;
  // Filled in place so that the measuring itself takes nothing from the heap.
  std::vector<std::size_t> heap(presses);
  std::vector<int> counts(presses);
  for (int press = 0; press < presses; ++press) {
    const int count = press % 9 + 1;
    onKeyboard(static_cast<unsigned char>('0' + count), 0, 0);
    counts[press] = clumpCount;
    heap[press] = heapBytesHeld();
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
