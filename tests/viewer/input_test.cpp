#include "viewer/input.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "scene/seeding.h"
#include "shared/scene_fixture.h"
#include "viewer/gl.h"
#include "viewer_fixture.h"

namespace {

class Input : public ViewerTest {};

// One pointer event: a button change, or motion when button is -1.
struct Event {
  int button, x, y;
};
const int motion = -1;
const int left = GLUT_LEFT_BUTTON, middle = GLUT_MIDDLE_BUTTON, right = GLUT_RIGHT_BUTTON;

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

TEST_F(Input, DragSequences) {
  struct Case {
    const char* why;
    std::vector<Event> events;
    View view;
  };
  // Every button event is reported as GLUT does, press and release alike (state is not read).
  const Case cases[] = {
      {"a second drag continues the first instead of jumping",
       {{left, 100, 100}, {motion, 130, 80}, {left, 130, 80}, {left, 10, 10}, {motion, 20, 10}},
       {40, -20, -1500, 0}},
      {"a right drag moves nearer and ends in rotate mode",
       {{right, 0, 200}, {motion, 0, 260}, {right, 0, 260}},
       {0, 0, -1440, 0}},
      {"a middle drag uses whatever anchors are left",
       {{middle, 5, 5}, {motion, 200, 150}, {middle, 200, 150}},
       {200, 150, -1500, 0}},
      {"left, right held, right released: the shared anchor makes the x turn jump",
       {{left, 100, 100},
        {motion, 110, 120},
        {right, 110, 120},
        {motion, 110, 150},
        {right, 110, 150},
        {motion, 110, 151}},
       {10, -1469, -1470, 0}},
      {"right held, then left pressed: anchors from the rotations, still distance mode",
       {{right, 50, 200}, {motion, 50, 220}, {left, 50, 220}, {motion, 50, 230}},
       {0, 0, 10, 1}},
      {"an unpaired right event leaves distance mode on; a full click keeps it on",
       {{right, 0, 0}, {left, 0, 0}, {motion, 0, 30}, {right, 0, 30}, {right, 0, 30}},
       {0, 0, 30, 1}},
      {"extreme positions wrap as two's complement",
       {{left, INT_MIN, INT_MAX}, {motion, INT_MAX, INT_MIN}},
       {-1, 1, -1500, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    for (const Event& event : c.events) {
      if (event.button == motion) {
        onMotion(event.x, event.y);
      } else {
        onMouse(event.button, GLUT_DOWN, event.x, event.y);
      }
    }
    EXPECT_EQ((View{rotationY, rotationX, cameraDistance, zoomDrag}), c.view);
    // Every pointer event asks for a redraw, and nothing else reaches GL.
    EXPECT_EQ(glCalls, std::vector<std::string>(c.events.size(), "glutPostRedisplay()"));
  }
}

TEST_F(Input, RightPressSetsTheSharedAnchorFromTheCameraDistance) {
  onMouse(left, GLUT_DOWN, 100, 100);
  onMotion(110, 120);
  onMouse(right, GLUT_DOWN, 110, 120);
  EXPECT_EQ(dragAnchorY, 1620);
  EXPECT_EQ(zoomDrag, 1);
}

TEST_F(Input, KeysActOnlyAsTheirTableSays) {
  setUpScene(5, 20, 512, 512, 1);
  struct Case {
    unsigned char key;
    const char* effect;  // "none", "reseed" or "realloc N"
  };
  const Case cases[] = {
      {'0', "reseed"},    {'5', "realloc 5"}, {'5', "realloc 5"},  // same count still reallocates
      {'1', "realloc 1"}, {'9', "realloc 9"}, {'F', "none"},      {'W', "none"},
      {' ', "none"},      {'\r', "none"},     {'\n', "none"},     {'a', "none"},
      {0xE6, "none"},     {'/', "none"},      {':', "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key));
    glCalls.clear();
    rotationY = 7;
    dragAnchorY = 3;
    zoomDrag = 1;
    Body* const storageBefore = clumps;
    const std::uint64_t hashBefore = hashScene();
    const std::uint32_t stateBefore = randomState;
    const int countBefore = clumpCount;
    onKeyboard(c.key, 1, 2);

    const std::string effect = c.effect;
    if (effect == "none") {
      EXPECT_EQ(hashScene(), hashBefore);
      EXPECT_EQ(clumps, storageBefore);
      EXPECT_EQ(clumpCount, countBefore);
    } else if (effect == "reseed") {
      EXPECT_EQ(clumps, storageBefore);
      EXPECT_EQ(clumpCount, countBefore);
      EXPECT_NE(hashScene(), hashBefore);
      // A new layout in the same storage, from where the random source stood.
      const std::uint64_t seeded = hashScene();
      randomSeed(stateBefore);
      seedScene();
      EXPECT_EQ(hashScene(), seeded);
    } else {
      const int count = effect.back() - '0';
      EXPECT_EQ(clumpCount, count);
      EXPECT_NE(clumps, storageBefore);
      // The new storage is seeded in full: the same draws a fresh seeding takes.
      const std::uint64_t seeded = hashScene();
      const std::uint32_t stateAfter = randomState;
      setUpScene(count, 20, 512, 512, stateBefore);
      EXPECT_EQ(hashScene(), seeded);
      EXPECT_EQ(randomState, stateAfter);
    }
    // No key asks for a redraw or touches the view and drag state.
    EXPECT_TRUE(glCalls.empty());
    EXPECT_EQ(rotationY, 7);
    EXPECT_EQ(dragAnchorY, 3);
    EXPECT_EQ(zoomDrag, 1);
  }
}

TEST_F(Input, FullScreenAndBack) {
  struct Case {
    const char* why;
    const char* keys;
    int windowWidth;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> save = {"glutGet(GLUT_WINDOW_WIDTH)",
                                         "glutGet(GLUT_SCREEN_WIDTH)",
                                         "glutGet(GLUT_WINDOW_X)",
                                         "glutGet(GLUT_WINDOW_Y)",
                                         "glutGet(GLUT_WINDOW_WIDTH)",
                                         "glutGet(GLUT_WINDOW_HEIGHT)",
                                         "glutFullScreen()"};
  const std::vector<std::string> widthsOnly = {"glutGet(GLUT_WINDOW_WIDTH)",
                                               "glutGet(GLUT_SCREEN_WIDTH)"};
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const Case cases[] = {
      {"w before any f restores the start-up geometry",
       "w",
       300,
       {"glutPositionWindow(50, 50)", "glutReshapeWindow(512, 512)"}},
      {"f saves then goes full screen; w restores what f saved", "fw", 300,
       join({save, {"glutPositionWindow(70, 80)", "glutReshapeWindow(300, 400)"}})},
      {"a window as wide as the screen counts as full screen", "fw", 1280,
       join({widthsOnly, {"glutPositionWindow(50, 50)", "glutReshapeWindow(512, 512)"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    glutAnswers = {{GLUT_WINDOW_X, 70},
                   {GLUT_WINDOW_Y, 80},
                   {GLUT_WINDOW_WIDTH, c.windowWidth},
                   {GLUT_WINDOW_HEIGHT, 400},
                   {GLUT_SCREEN_WIDTH, 1280}};
    for (const char* key = c.keys; *key != '\0'; ++key) onKeyboard(*key, 0, 0);
    EXPECT_EQ(glCalls, c.calls);
  }
}

TEST_F(Input, SecondFullScreenKeepsTheFirstSavedGeometry) {
  glutAnswers = {{GLUT_WINDOW_X, 70},
                 {GLUT_WINDOW_Y, 80},
                 {GLUT_WINDOW_WIDTH, 300},
                 {GLUT_WINDOW_HEIGHT, 400},
                 {GLUT_SCREEN_WIDTH, 1280}};
  onKeyboard('f', 0, 0);
  // Now full screen: the second f sees the window as wide as the screen and saves nothing.
  glutAnswers = {{GLUT_WINDOW_X, 0},
                 {GLUT_WINDOW_Y, 0},
                 {GLUT_WINDOW_WIDTH, 1280},
                 {GLUT_WINDOW_HEIGHT, 1024},
                 {GLUT_SCREEN_WIDTH, 1280}};
  onKeyboard('f', 0, 0);
  glCalls.clear();
  onKeyboard('w', 0, 0);
  EXPECT_EQ(glCalls, (std::vector<std::string>{"glutPositionWindow(70, 80)",
                                               "glutReshapeWindow(300, 400)"}));
}

TEST_F(Input, ScreenWidthZeroMakesFullScreenDoNothing) {
  glutAnswers = {{GLUT_WINDOW_WIDTH, 300}, {GLUT_SCREEN_WIDTH, 0}};
  onKeyboard('f', 0, 0);
  EXPECT_EQ(glCalls,
            (std::vector<std::string>{"glutGet(GLUT_WINDOW_WIDTH)", "glutGet(GLUT_SCREEN_WIDTH)"}));
}

TEST_F(Input, DigitThatCannotBeHeldKeepsTheScene) {
  // Room for 3 clumps of 500 points but not for 9.
  sceneStorageLimit = 100000;
  setUpScene(3, 500, 512, 512, 1);
  ASSERT_EQ(clumpCount, 3);
  Body* const kept = clumps;
  const std::uint64_t hash = hashScene();
  testing::internal::CaptureStderr();
  onKeyboard('9', 0, 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "vortelle: cannot obtain storage for 9 clumps of 500 points each; keeping the current "
            "scene\n");
  EXPECT_EQ(clumpCount, 3);
  EXPECT_EQ(clumps, kept);
  EXPECT_EQ(hashScene(), hash);
}

TEST_F(Input, EscapeEndsTheProcessWithStatusZero) {
  setUpScene(2, 10, 512, 512, 1);
  EXPECT_EXIT(onKeyboard(27, 0, 0), testing::ExitedWithCode(0), "^$");
}

}  // namespace
