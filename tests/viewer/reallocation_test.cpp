// Changing the clump count from the keyboard: however often it is done, the heap must come back
// to the same figure whenever the same count is chosen again; a change must not need the old and
// the new scene at once; and a change that cannot be had keeps the scene and leaks nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "heap_counter.h"
#include "scene/storage.h"
#include "shared/scene_fixture.h"
#include "stderr_capture.h"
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

TEST_F(Reallocation, ChangeNeedsAboutTheLargerSceneOnly) {
  const int points = 10000;
  setUpScene(9, points, 512, 512, 1);
  onKeyboard('9', 0, 0);
  const std::size_t before = heapBytesHeld();
  resetHeapPeak();
  onKeyboard('3', 0, 0);
  onKeyboard('9', 0, 0);
  ASSERT_EQ(clumpCount, 9);
  EXPECT_EQ(heapBytesHeld(), before);
  // Beyond the 9-clump scene, no more than a clump array and a table: the point arrays are
  // kept, and holding both scenes would take 3 more arrays of 400,000 bytes.
  EXPECT_LE(heapPeakBytes(), before + sceneStorageBytes(9, 0));
}

TEST_F(Reallocation, ChangeThatRunsOutOfMemoryKeepsTheSceneAndLeaksNothing) {
  struct Case {
    int from;
    unsigned char key;
    long allocations;
    const char* why;
  };
  const Case cases[] = {
      {3, '9', 2 + 6, "the clump array, the table and the 6 point arrays it lacks"},
      {9, '3', 2, "the clump array and the table; the arrays are kept"},
      {5, '5', 2, "the same count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    setUpScene(c.from, 300, 512, 512, 1);
    Body* const keptClumps = clumps;
    Body** const keptTable = clumpPoints;
    const std::uint64_t hash = hashScene();
    const std::size_t before = heapBytesHeld();
    // Each allocation of the change fails in turn, until one change gets everything it asks for.
    long failing = 0;
    for (;; ++failing) {
      captureStderr();
      failAllocationAfter(failing);
      onKeyboard(c.key, 0, 0);
      failAllocationAfter(-1);
      const std::string said = capturedStderr();
      if (said.empty()) break;
      SCOPED_TRACE(testing::Message() << "allocation " << failing << " fails");
      EXPECT_NE(said.find("keeping the current scene"), std::string::npos) << said;
      ASSERT_EQ(clumpCount, c.from);
      ASSERT_EQ(clumps, keptClumps);
      ASSERT_EQ(clumpPoints, keptTable);
      ASSERT_EQ(hashScene(), hash);
      ASSERT_EQ(heapBytesHeld(), before);
    }
    EXPECT_EQ(failing, c.allocations);
    EXPECT_EQ(clumpCount, c.key - '0');
  }
}

}  // namespace
