/*
 * Feeds pointer and key events straight to the viewer's handlers and compares the global state
 * they leave with expected values. The drag sequences rest on one rule: a press stores the pointer
 * position minus the value being dragged, and a later move writes position minus anchor back into
 * that value. Rotation and distance share the y anchor, so the order of presses decides what a
 * move does. The key tests compare scene hashes, storage addresses and the random state around one
 * key, which tells a new layout from new storage and from no change.
 */
#include "viewer/input.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "scene/random.h"
#include "scene/seeding.h"
#include "shared/named_cases.h"
#include "shared/scene_fixture.h"
#include "stderr_capture.h"
#include "viewer/frame.h"
#include "viewer/gl.h"
#include "viewer/render.h"
#include "viewer_fixture.h"

namespace {

class Input : public ViewerTest {};

// One pointer event: a button change, or motion when button is -1.
struct Event {
  int button, state, x, y;
};
// GLUT numbers its buttons from 0, so -1 cannot be mistaken for one.
const int motion = -1;
const int left = GLUT_LEFT_BUTTON, middle = GLUT_MIDDLE_BUTTON, right = GLUT_RIGHT_BUTTON;
Event press(int button, int x, int y) {
  return {button, GLUT_DOWN, x, y};
}
Event release(int button, int x, int y) {
  return {button, GLUT_UP, x, y};
}
Event moveTo(int x, int y) {
  return {motion, 0, x, y};
}

struct View {
  int rotationY, rotationX, cameraDistance, zoomDrag;
  bool operator==(const View& other) const {
    return rotationY == other.rotationY && rotationX == other.rotationX &&
           cameraDistance == other.cameraDistance && zoomDrag == other.zoomDrag;
  }
};
std::ostream& operator<<(std::ostream& out, const View& view) {
  return out << "{" << view.rotationY << ", " << view.rotationX << ", " << view.cameraDistance
             << ", zoom " << view.zoomDrag << "}";
}

struct DragCase {
  const char* why;
  std::vector<Event> events;
  View view;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const DragCase& c, std::ostream* out) {
  *out << c.why;
}

// In the first row, from a view of 0, 0 and -1500, the press at 100, 100 stores those as anchors
// and the move to 130, 80 gives 30 and -20. The second press stores 10 - 30 = -20 and 10 + 20 =
// 30, so the move to 20, 10 gives 40 and -20. A right press at y 200 stores 200 + 1500 = 1700, and
// y 260 then gives -1440. In the last row INT_MAX - INT_MIN wraps to -1.
const DragCase dragCases[] = {
    {"a second drag continues the first instead of jumping",
     {press(left, 100, 100), moveTo(130, 80), release(left, 130, 80), press(left, 10, 10),
      moveTo(20, 10)},
     {40, -20, -1500, 0}},
    {"a right drag moves nearer and ends in rotate mode",
     {press(right, 0, 200), moveTo(0, 260), release(right, 0, 260)},
     {0, 0, -1440, 0}},
    {"a middle drag uses whatever anchors are left",
     {press(middle, 5, 5), moveTo(200, 150), release(middle, 200, 150)},
     {200, 150, -1500, 0}},
    {"left, right held, right released: the shared anchor makes the x turn jump",
     {press(left, 100, 100), moveTo(110, 120), press(right, 110, 120), moveTo(110, 150),
      release(right, 110, 150), moveTo(110, 151)},
     {10, -1469, -1470, 0}},
    {"right held, then left pressed: anchors from the rotations, still distance mode",
     {press(right, 50, 200), moveTo(50, 220), press(left, 50, 220), moveTo(50, 230)},
     {0, 0, 10, 1}},
    {"a right release whose press went elsewhere leaves rotate mode on",
     {release(right, 0, 0), press(left, 0, 0), moveTo(20, 30)},
     {20, 30, -1500, 0}},
    {"after a lone right release a full right click ends in rotate mode",
     {release(right, 0, 0), press(right, 0, 0), release(right, 0, 0), press(left, 0, 0),
      moveTo(0, 30)},
     {0, 30, -1500, 0}},
    {"a right press whose release was lost: distance mode until the next release",
     {press(right, 0, 200), press(right, 0, 200), moveTo(0, 260)},
     {0, 0, -1440, 1}},
    {"the next right release after a lost one ends distance mode",
     {press(right, 0, 200), press(right, 0, 200), moveTo(0, 260), release(right, 0, 260),
      press(left, 0, 0), moveTo(5, 5)},
     {5, 5, -1440, 0}},
    {"extreme positions wrap as two's complement",
     {press(left, INT_MIN, INT_MAX), moveTo(INT_MAX, INT_MIN)},
     {-1, 1, -1500, 0}},
};

// One sequence per test, each from the view the process starts with.
class Drag : public ViewerFixture<testing::TestWithParam<DragCase>> {};
INSTANTIATE_TEST_SUITE_P(Input, Drag, testing::ValuesIn(dragCases), NameFromWhy());

TEST_P(Drag, Sequence) {
  const DragCase& c = GetParam();
  for (const Event& event : c.events) {
    if (event.button == motion) {
      onMotion(event.x, event.y);
    } else {
      onMouse(event.button, event.state, event.x, event.y);
    }
  }
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ((View{rotationY, rotationX, cameraDistance, zoomDrag}), c.view);
  // Every pointer event asks for a redraw, and nothing else reaches GL.
  EXPECT_EQ(glCalls, std::vector<std::string>(c.events.size(), "glutPostRedisplay()"));
}

// The left drag first turns x by 20, so the two sources give different anchors: 120 + 1500 = 1620
// from the distance, but 120 - 20 = 100 from the rotation.
TEST_F(Input, RightPressSetsTheSharedAnchorFromTheCameraDistance) {
  onMouse(left, GLUT_DOWN, 100, 100);
  onMotion(110, 120);
  onMouse(right, GLUT_DOWN, 110, 120);
  EXPECT_EQ(dragAnchorY, 1620);
  EXPECT_EQ(zoomDrag, 1);
}

// What a key does to the scene.
enum class KeyEffect {
  none,
  // A new layout in the same storage.
  reseed,
  // New storage for the clump count, laid out in full.
  reallocate,
};

TEST_F(Input, KeysActOnlyAsTheirTableSays) {
  setUpScene(5, 20, 512, 512, 1);
  // The rows run in order on one scene: each starts from where the one before left it.
  struct Case {
    unsigned char key;
    KeyEffect effect;
    int clumpsAfter;
    const char* why;
  };
  const Case cases[] = {
      {'0', KeyEffect::reseed, 5, "0 lays the scene out afresh"},
      {'5', KeyEffect::reallocate, 5, "a digit asks for that many clumps"},
      {'5', KeyEffect::reallocate, 5, "the same count still reallocates"},
      {'1', KeyEffect::reallocate, 1, "the fewest clumps a key gives"},
      {'9', KeyEffect::reallocate, 9, "the most clumps a key gives"},
      {'F', KeyEffect::none, 9, "the window keys are lower case"},
      {'W', KeyEffect::none, 9, "the window keys are lower case, w too"},
      {' ', KeyEffect::none, 9, "space"},
      {'\r', KeyEffect::none, 9, "return"},
      {'\n', KeyEffect::none, 9, "line feed"},
      {'a', KeyEffect::none, 9, "a letter that is no command"},
      {0xE6, KeyEffect::none, 9, "a byte beyond ASCII"},
      {'/', KeyEffect::none, 9, "the character just below 0"},
      {':', KeyEffect::none, 9, "the character just above 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    glCalls.clear();
    // Nonzero marks, so that a key that reset the view or the drag state would be noticed below.
    rotationY = 7;
    dragAnchorY = 3;
    zoomDrag = 1;
    Body* const storageBefore = clumps;
    const std::uint64_t hashBefore = hashScene();
    // Taken before the key, because the expected layouts are replayed from this state.
    const std::uint32_t stateBefore = randomState;
    onKeyboard(c.key, 1, 2);
    // and the layout that the next frame begins with.
    runPendingLayout();

    EXPECT_EQ(clumpCount, c.clumpsAfter);
    switch (c.effect) {
      case KeyEffect::none:
        EXPECT_EQ(hashScene(), hashBefore);
        EXPECT_EQ(clumps, storageBefore);
        break;
      case KeyEffect::reseed: {
        EXPECT_EQ(clumps, storageBefore);
        EXPECT_NE(hashScene(), hashBefore);
        // A new layout in the same storage, from where the random source stood.
        const std::uint64_t seeded = hashScene();
        // The replay overwrites the scene, so the hash to compare has to be taken first.
        randomSeed(stateBefore);
        seedScene();
        EXPECT_EQ(hashScene(), seeded);
        break;
      }
      case KeyEffect::reallocate: {
        // The addresses are sure to differ only if the new clump array is obtained while the old
        // one is still held; freed first, its address could be handed out again, above all when
        // the count stays at 5.
        EXPECT_NE(clumps, storageBefore);
        // The new storage is seeded in full: the same draws a fresh seeding takes.
        const std::uint64_t seeded = hashScene();
        // Saved now because setUpScene reseeds the source. Equal states show that the key took the
        // same draws to the end, not just that the bodies match.
        const std::uint32_t stateAfter = randomState;
        setUpScene(c.clumpsAfter, 20, 512, 512, stateBefore);
        EXPECT_EQ(hashScene(), seeded);
        EXPECT_EQ(randomState, stateAfter);
        break;
      }
    }
    // No key asks for a redraw or touches the view and drag state.
    EXPECT_TRUE(glCalls.empty());
    EXPECT_EQ(rotationY, 7);
    EXPECT_EQ(dragAnchorY, 3);
    EXPECT_EQ(zoomDrag, 1);
  }
}

TEST_F(Input, DigitThatCannotBeHeldKeepsTheScene) {
  // Room for 3 clumps of 500 points but not for 9.
  sceneStorageLimit = 100000;
  // At 40 bytes a point, 3 clumps need 60,000 bytes of point arrays and 9 need 180,000, on either
  // side of the limit.
  setUpScene(3, 500, 512, 512, 1);
  ASSERT_EQ(clumpCount, 3);
  Body* const kept = clumps;
  const std::uint64_t hash = hashScene();
  captureStderr();
  onKeyboard('9', 0, 0);
  const std::string said = capturedStderr();
  EXPECT_EQ(said,
            "vortelle: cannot obtain storage for 9 clumps of 500 points each; keeping the current "
            "scene\n");
  EXPECT_EQ(clumpCount, 3);
  EXPECT_EQ(clumps, kept);
  EXPECT_EQ(hashScene(), hash);
}

TEST_F(Input, EscapeEndsTheProcessWithStatusZero) {
  setUpScene(2, 10, 512, 512, 1);
  // 27 is the escape character. The call runs in a child process, and the pattern demands that it
  // leave standard error empty.
  EXPECT_EXIT(onKeyboard(27, 0, 0), testing::ExitedWithCode(0), "^$");
}

}  // namespace
