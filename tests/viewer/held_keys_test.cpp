// The keys 0 to 9 between two frames: however many, the frame begins with at most one layout, of
// the storage the last of them obtained, while every refusal is said at its own key and Esc acts at
// once; of f and w only the last is carried out, as the frame begins. A frame is checked against a
// reference frame drawn from a scene laid out once, directly, from the same random state: same
// calls, same bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "scene/random.h"
#include "scene/seeding.h"
#include "scene/storage.h"
#include "shared/named_cases.h"
#include "shared/scene_fixture.h"
#include "stderr_capture.h"
#include "viewer/frame.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/input.h"
#include "viewer/storage_refusal.h"
#include "viewer/window_mode.h"
#include "viewer_fixture.h"

namespace {

// With 500 points a clump, room for 4 clumps but not for 5.
const int points = 500;
const std::size_t storageLimit = 100000;
const int startClumps = 3;

// What the program writes to standard error while run runs.
std::string stderrOf(const std::function<void()>& run) {
  captureStderr();
  run();
  return capturedStderr();
}

std::string refusalLine(int clumps) {
  return "vortelle: cannot obtain storage for " + std::to_string(clumps) + " clumps of " +
         std::to_string(points) + " points each; keeping the current scene\n";
}

struct Frame {
  std::vector<std::string> calls;
  std::uint64_t scene;
  std::uint32_t randomAfter;
};

Frame drawFrame() {
  glCalls.clear();
  onDisplay();
  return {glCalls, hashScene(), randomState};
}

// The frame that a scene of these clumps, laid out once from the random state at, gives; or, for
// laidOut false, the start scene's next frame.
Frame referenceFrame(bool laidOut, int clumps, int width, int height, std::uint32_t at) {
  if (laidOut) {
    setUpScene(clumps, points, width, height, at);
  } else {
    setUpScene(startClumps, points, 512, 512, 1);
  }
  windowWidth = width;
  windowHeight = height;
  layoutPending = layoutPendingAtStart;
  return drawFrame();
}

void expectSameFrame(const Frame& frame, const Frame& reference) {
  EXPECT_EQ(frame.scene, reference.scene);
  EXPECT_EQ(frame.randomAfter, reference.randomAfter);
  // Compared whole only when they differ in number, which says more than the first of thousands.
  ASSERT_EQ(frame.calls.size(), reference.calls.size());
  EXPECT_TRUE(frame.calls == reference.calls);
}

struct BurstCase {
  // Typed between two frames, from a scene of startClumps clumps.
  const char* keys;
  // Whether the next frame begins with a layout, and of how many clumps.
  bool laidOut;
  int clumps;
  // Counts refused, in the order typed.
  std::vector<int> refused;
  // What the keys ask of GLUT by the time the frame's picture begins: their own calls, then the
  // last f or w, carried out as the frame begins.
  std::vector<std::string> keyCalls;
  const char* why;
};
void PrintTo(const BurstCase& c, std::ostream* out) {
  *out << c.why;
}

const BurstCase burstCases[] = {
    {"", false, 3, {}, {}, "no key, no layout"},
    {"0", true, 3, {}, {}, "one 0: a layout in the same storage"},
    {"4", true, 4, {}, {}, "one count"},
    {"3", true, 3, {}, {}, "the count there is"},
    {"0000000000", true, 3, {}, {}, "a held 0 lays out once"},
    {"4444444444", true, 4, {}, {}, "a held count lays out once"},
    {"14213", true, 3, {}, {}, "different counts: the last one's"},
    {"9", false, 3, {9}, {}, "a refused count alone keeps the scene"},
    {"999", false, 3, {9, 9, 9}, {}, "a held refused count says each refusal"},
    {"1959", true, 1, {9, 5, 9}, {}, "refusals in typing order, the layout of the count obtained"},
    {"0149", true, 4, {9}, {}, "a burst that ends in a refused count"},
    {"90", true, 3, {9}, {}, "a refusal, then 0"},
    {"2f4w",
     true,
     4,
     {},
     {"placeCurrentWindowByInside()", "glutPositionWindow(50, 50)", "glutReshapeWindow(512, 512)",
      "windowManagerRuns()"},
     "of f and w only the last, as the frame begins"},
    // f finds the window as wide as the screen (both 0 here) and only compares.
    {"wwf",
     false,
     3,
     {},
     {"glutGet(GLUT_WINDOW_WIDTH)", "glutGet(GLUT_SCREEN_WIDTH)"},
     "the last is f"},
    {"a F/:", false, 3, {}, {}, "other keys ask for no layout"},
};

class Burst : public ViewerFixture<testing::TestWithParam<BurstCase>> {};
INSTANTIATE_TEST_SUITE_P(HeldKeys, Burst, testing::ValuesIn(burstCases), NameFromWhy());

TEST_P(Burst, OneLayoutInTheNextFrame) {
  const BurstCase& c = GetParam();
  sceneStorageLimit = storageLimit;
  setUpScene(startClumps, points, 512, 512, 1);
  const std::uint32_t before = randomState;
  const std::string said = stderrOf([&] {
    for (const char* key = c.keys; *key != '\0'; ++key) onKeyboard(*key, 0, 0);
  });
  // What onDisplay does first; the frame's own run of it then finds nothing pending.
  runPendingWindowMode();
  const std::vector<std::string> keyCalls = glCalls;
  EXPECT_EQ(clumpCount, c.clumps);
  const Frame frame = drawFrame();

  std::string refusals;
  for (const int clumps : c.refused) refusals += refusalLine(clumps);
  EXPECT_EQ(said, refusals);
  EXPECT_EQ(keyCalls, c.keyCalls);
  expectSameFrame(frame, referenceFrame(c.laidOut, c.clumps, 512, 512, before));
  // And the frame after it lays out nothing more.
  const Frame next = drawFrame();
  EXPECT_EQ(next.randomAfter, frame.randomAfter);
}

// Today's keys, each laid out at once: the oracle for a key a frame.
void layOutAtOnce(unsigned char key) {
  if (key != '0') {
    clumpCount = key - '0';
    if (!allocateScene()) {
      reportStorageRefusal(key - '0', pointsPerClump, "keeping the current scene");
      return;
    }
  }
  seedScene();
}

class HeldKeys : public ViewerTest {};

TEST_F(HeldKeys, OneKeyAFrameGivesTheCallsAndBitsOfEachKeyLaidOutAtOnce) {
  sceneStorageLimit = storageLimit;
  const char keys[] = "0420913355";
  struct Run {
    std::vector<std::string> calls;
    std::string said;
    std::uint64_t scene;
  };
  const auto run = [&](const std::function<void(unsigned char)>& press) {
    setUpScene(startClumps, points, 512, 512, 1);
    glCalls.clear();
    Run result;
    result.said = stderrOf([&] {
      for (const char* key = keys; *key != '\0'; ++key) {
        press(static_cast<unsigned char>(*key));
        onDisplay();
      }
    });
    result.calls = glCalls;
    result.scene = hashScene();
    return result;
  };
  const Run held = run([](unsigned char key) { onKeyboard(key, 0, 0); });
  const Run atOnce = run(layOutAtOnce);
  EXPECT_EQ(held.said, refusalLine(9) + refusalLine(5) + refusalLine(5));
  EXPECT_EQ(held.said, atOnce.said);
  EXPECT_EQ(held.scene, atOnce.scene);
  ASSERT_EQ(held.calls.size(), atOnce.calls.size());
  EXPECT_TRUE(held.calls == atOnce.calls);
}

TEST_F(HeldKeys, LayoutThatWaitsTakesTheWindowOfItsFrame) {
  // Keys while the window cannot be seen, and a resize before it is drawn again: the one layout
  // spans the window the frame is drawn in.
  setUpScene(startClumps, points, 512, 512, 1);
  installedCallbacks.idle = onIdle;
  const std::uint32_t before = randomState;
  onKeyboard('2', 0, 0);
  onVisibility(GLUT_NOT_VISIBLE);
  onKeyboard('0', 0, 0);
  onReshape(800, 100);
  onVisibility(GLUT_VISIBLE);
  const Frame frame = drawFrame();
  expectSameFrame(frame, referenceFrame(true, 2, 800, 100, before));
}

TEST_F(HeldKeys, EscapeAfterABurstEndsTheProcessAtOnce) {
  setUpScene(startClumps, points, 512, 512, 1);
  EXPECT_EXIT(
      {
        for (const char key : {'4', '0', '2', '2', '0'}) onKeyboard(key, 0, 0);
        onKeyboard(27, 0, 0);
      },
      testing::ExitedWithCode(0), "^$");
}

}  // namespace
