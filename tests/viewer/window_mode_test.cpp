// The keys f and w: full screen, and back to the place and size from before it; the last of them
// before a frame, carried out as the frame begins.
#include "viewer/window_mode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shared/named_cases.h"
#include "viewer/frame.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/input.h"
#include "viewer/window_visibility.h"
#include "viewer_fixture.h"
#include "x11_recorder.h"

namespace {

class WindowMode : public ViewerTest {};

std::vector<std::string> join(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What f asks of GLUT when it saves the geometry and goes full screen.
const std::vector<std::string> saveAndGoFullScreen = {
    "glutGet(GLUT_WINDOW_WIDTH)", "glutGet(GLUT_SCREEN_WIDTH)",
    "glutGet(GLUT_WINDOW_X)",     "glutGet(GLUT_WINDOW_Y)",
    "glutGet(GLUT_WINDOW_WIDTH)", "glutGet(GLUT_WINDOW_HEIGHT)",
    "windowManagerRuns()",        "glutFullScreen()"};
// What f asks when the window is as wide as the screen already.
const std::vector<std::string> compareWidthsOnly = {"glutGet(GLUT_WINDOW_WIDTH)",
                                                    "glutGet(GLUT_SCREEN_WIDTH)"};

struct WindowCase {
  const char* why;
  const char* keys;
  int windowWidth;
  std::vector<std::string> calls;
};
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.why;
}

const WindowCase windowCases[] = {
    {"w before any f restores the start-up geometry",
     "w",
     300,
     {"placeCurrentWindowByInside()", "glutPositionWindow(50, 50)", "glutReshapeWindow(512, 512)",
      "windowManagerRuns()"}},
    {"f saves then goes full screen; w restores what f saved", "fw", 300,
     join({saveAndGoFullScreen,
           {"placeCurrentWindowByInside()", "glutPositionWindow(70, 80)",
            "glutReshapeWindow(300, 400)", "windowManagerRuns()"}})},
    {"a window as wide as the screen counts as full screen", "fw", 1280,
     join({compareWidthsOnly,
           {"placeCurrentWindowByInside()", "glutPositionWindow(50, 50)",
            "glutReshapeWindow(512, 512)", "windowManagerRuns()"}})},
};

// A key, then the start of the frame that carries out a window key.
void keyThenFrame(unsigned char key) {
  onKeyboard(key, 0, 0);
  runPendingWindowMode();
}

// One key sequence per test, each from the saved geometry the process starts with.
class FullScreenAndBack : public ViewerFixture<testing::TestWithParam<WindowCase>> {};
INSTANTIATE_TEST_SUITE_P(WindowMode, FullScreenAndBack, testing::ValuesIn(windowCases),
                         NameFromWhy());

TEST_P(FullScreenAndBack, Keys) {
  const WindowCase& c = GetParam();
  glutAnswers = {{GLUT_WINDOW_X, 70},
                 {GLUT_WINDOW_Y, 80},
                 {GLUT_WINDOW_WIDTH, c.windowWidth},
                 {GLUT_WINDOW_HEIGHT, 400},
                 {GLUT_SCREEN_WIDTH, 1280}};
  for (const char* key = c.keys; *key != '\0'; ++key) keyThenFrame(*key);
  EXPECT_EQ(glCalls, c.calls);
}

TEST_F(WindowMode, OnlyTheLastOfTheWindowKeysBeforeAFrameIsCarriedOut) {
  glutAnswers = {{GLUT_WINDOW_X, 70},
                 {GLUT_WINDOW_Y, 80},
                 {GLUT_WINDOW_WIDTH, 300},
                 {GLUT_WINDOW_HEIGHT, 400},
                 {GLUT_SCREEN_WIDTH, 1280}};
  // Nothing at the keys themselves, however many.
  for (int i = 0; i < 1000; ++i) onKeyboard(i % 2 == 0 ? 'f' : 'w', 0, 0);
  onKeyboard('f', 0, 0);
  EXPECT_TRUE(glCalls.empty());
  runPendingWindowMode();
  EXPECT_EQ(glCalls, saveAndGoFullScreen);
  glCalls.clear();
  onKeyboard('f', 0, 0);
  onKeyboard('w', 0, 0);
  runPendingWindowMode();
  EXPECT_EQ(glCalls,
            (std::vector<std::string>{"placeCurrentWindowByInside()", "glutPositionWindow(70, 80)",
                                      "glutReshapeWindow(300, 400)", "windowManagerRuns()"}));
  glCalls.clear();
  runPendingWindowMode();
  EXPECT_TRUE(glCalls.empty()) << "carried out once";
  // The frame carries it out first thing.
  setUpScene(0, 0, 512, 512, 1);
  onKeyboard('w', 0, 0);
  onDisplay();
  ASSERT_GE(glCalls.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(glCalls.begin(), glCalls.begin() + 5),
            (std::vector<std::string>{"placeCurrentWindowByInside()", "glutPositionWindow(70, 80)",
                                      "glutReshapeWindow(300, 400)", "windowManagerRuns()",
                                      "glClear(GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT)"}));
}

TEST_F(WindowMode, AWindowKeyWhileNoFrameIsDrawnActsAtOnce) {
  // Unmapped as GLUT reports it, or minimised and still mapped as the properties mark it.
  for (const bool glutSaysHidden : {true, false}) {
    SCOPED_TRACE(glutSaysHidden ? "GLUT's report" : "the window manager's mark");
    glutReportsVisible = !glutSaysHidden;
    markedHidden = !glutSaysHidden;
    glCalls.clear();
    onKeyboard('w', 0, 0);
    EXPECT_EQ(glCalls, (std::vector<std::string>{
                           "placeCurrentWindowByInside()", "glutPositionWindow(50, 50)",
                           "glutReshapeWindow(512, 512)", "windowManagerRuns()"}));
    EXPECT_EQ(windowModePending, 0);
  }
}

TEST_F(WindowMode, WithoutAWindowManagerFullScreenTakesTheScreenItself) {
  // One that ran at start-up and has died since: GLUT would still ask it.
  windowManagerAnswer = false;
  glutAnswers = {{GLUT_WINDOW_X, 70},       {GLUT_WINDOW_Y, 80},       {GLUT_WINDOW_WIDTH, 300},
                 {GLUT_WINDOW_HEIGHT, 400}, {GLUT_SCREEN_WIDTH, 1280}, {GLUT_SCREEN_HEIGHT, 1024}};
  keyThenFrame('f');
  EXPECT_EQ(std::vector<std::string>(glCalls.end() - 5, glCalls.end()),
            (std::vector<std::string>{"windowManagerRuns()", "glutGet(GLUT_SCREEN_WIDTH)",
                                      "glutGet(GLUT_SCREEN_HEIGHT)", "glutPositionWindow(0, 0)",
                                      "glutReshapeWindow(1280, 1024)"}));
  // A full-screen state that a window manager which died since left is taken off as well, so
  // that one started later finds a plain window.
  glCalls.clear();
  keyThenFrame('w');
  EXPECT_EQ(glCalls,
            (std::vector<std::string>{"placeCurrentWindowByInside()", "glutPositionWindow(70, 80)",
                                      "glutReshapeWindow(300, 400)", "windowManagerRuns()",
                                      "removeFullScreenState()"}));
}

TEST_F(WindowMode, AWindowLargerThanTheLargestSideIsAskedBackAndNotDrawn) {
  struct Case {
    int width, height;
    std::vector<std::string> calls;
    bool tooLarge;
    const char* why;
  };
  const std::string limit = "limitCurrentWindowSize(16384)";
  const std::vector<std::string> viewport = {"glViewport(0, 0, 16384, 16384)",
                                             "glMatrixMode(GL_PROJECTION)", "glLoadIdentity()"};
  const Case cases[] = {
      {16384, 16384, join({{limit}, viewport}), false, "the largest side both ways: drawn"},
      {32767, 32767, {limit, "glutReshapeWindow(16384, 16384)"}, true, "an outside resize"},
      {16385, 100, {limit, "glutReshapeWindow(16384, 100)"}, true, "one pixel too wide"},
      {32767, 4000, {limit, "glutReshapeWindow(16384, 4000)"}, true, "too wide only"},
      {100, 65535, {limit, "glutReshapeWindow(100, 16384)"}, true, "too high only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    windowWidth = windowHeight = 512;
    glCalls.clear();
    onReshape(c.width, c.height);
    EXPECT_EQ(glCalls, c.calls);
    EXPECT_EQ(windowTooLarge, c.tooLarge);
    // The layout keeps to the last size drawn in until the window is back within the limit.
    EXPECT_EQ(windowWidth, c.tooLarge ? 512 : c.width);
  }
  onReshape(16384, 4000);
  EXPECT_FALSE(windowTooLarge) << "back within the limit";
}

TEST_F(WindowMode, SecondFullScreenKeepsTheFirstSavedGeometry) {
  glutAnswers = {{GLUT_WINDOW_X, 70},
                 {GLUT_WINDOW_Y, 80},
                 {GLUT_WINDOW_WIDTH, 300},
                 {GLUT_WINDOW_HEIGHT, 400},
                 {GLUT_SCREEN_WIDTH, 1280}};
  keyThenFrame('f');
  // Now full screen: the second f sees the window as wide as the screen and saves nothing.
  glutAnswers = {{GLUT_WINDOW_X, 0},
                 {GLUT_WINDOW_Y, 0},
                 {GLUT_WINDOW_WIDTH, 1280},
                 {GLUT_WINDOW_HEIGHT, 1024},
                 {GLUT_SCREEN_WIDTH, 1280}};
  keyThenFrame('f');
  glCalls.clear();
  keyThenFrame('w');
  EXPECT_EQ(glCalls,
            (std::vector<std::string>{"placeCurrentWindowByInside()", "glutPositionWindow(70, 80)",
                                      "glutReshapeWindow(300, 400)", "windowManagerRuns()"}));
}

TEST_F(WindowMode, ScreenWidthZeroMakesFullScreenDoNothing) {
  glutAnswers = {{GLUT_WINDOW_WIDTH, 300}, {GLUT_SCREEN_WIDTH, 0}};
  keyThenFrame('f');
  EXPECT_EQ(glCalls,
            (std::vector<std::string>{"glutGet(GLUT_WINDOW_WIDTH)", "glutGet(GLUT_SCREEN_WIDTH)"}));
}

}  // namespace
