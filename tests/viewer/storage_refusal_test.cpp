/*
 * Checks the whole line that reportStorageRefusal writes on standard error, from its prefix to the
 * newline, by capturing around one call per case.
 */
#include "viewer/storage_refusal.h"

#include <gtest/gtest.h>

#include <string>

#include "stderr_capture.h"

namespace {

TEST(StorageRefusal, SaysTheCountsInWords) {
  struct Case {
    int clumps, points;
    const char* scene;
  };
  // A single clump drops "each", and zero and negative points both read "no points": 4 and 0 give
  // "4 clumps with no points".
  const Case cases[] = {
      {9, 500, "9 clumps of 500 points each"},
      {1, 2000000000, "1 clump of 2000000000 points"},
      {1, 1, "1 clump of 1 point"},
      {2147483647, 1, "2147483647 clumps of 1 point each"},
      {4, 0, "4 clumps with no points"},
      {1, -5, "1 clump with no points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    captureStderr();
    reportStorageRefusal(c.clumps, c.points, "keeping the current scene");
    EXPECT_EQ(capturedStderr(), std::string("vortelle: cannot obtain storage for ") + c.scene +
                                    "; keeping the current scene\n");
  }
}

}  // namespace
