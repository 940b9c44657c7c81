#include "viewer/startup.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "scene/seeding.h"
#include "shared/scene_fixture.h"
#include "viewer_fixture.h"
#include "x11_recorder.h"

namespace {

struct SceneAtMainLoop {
  bool allocated;
  int width, height, clumps, points;
  std::uint64_t hash;
};
SceneAtMainLoop seen;

void captureScene() {
  seen = {clumps != nullptr, windowWidth, windowHeight, clumpCount, pointsPerClump, hashScene()};
}

int run(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return runProgram(static_cast<int>(arguments.size()), argv.data());
}

class Startup : public ViewerTest {};

TEST_F(Startup, CallsInOrderThenSeedsFromTheClockForAFixedExtent) {
  onMainLoop = captureScene;
  // The real window size differs: the first layout must still span 512 by 512.
  windowWidth = 300;
  windowHeight = 200;
  const std::time_t before = std::time(nullptr);
  EXPECT_EQ(run({"prog", "40", "3"}), 0);
  const std::time_t after = std::time(nullptr);

  const std::vector<std::string> expected = {
      "glutInitDisplayMode(18)",
      "glutInitWindowPosition(50, 50)",
      "glutInitWindowSize(512, 512)",
      "glutInit(3)",
      "nameNextWindow(vortelle, Vortelle, 16x16 first of 7688)",
      "glutCreateWindow(vortelle)",
      "glutDisplayFunc(onDisplay)",
      "glutReshapeFunc(onReshape)",
      "glutKeyboardFunc(onKeyboard)",
      "glutMouseFunc(onMouse)",
      "glutMotionFunc(onMotion)",
      "glutVisibilityFunc(onVisibility)",
      "glEnable(GL_DEPTH_TEST)",
      "glutIdleFunc(onIdle)",
      "glutMainLoop()",
  };
  EXPECT_EQ(glCalls, expected);
  ASSERT_TRUE(seen.allocated);
  EXPECT_EQ(seen.width, 512);
  EXPECT_EQ(seen.height, 512);
  EXPECT_EQ(seen.clumps, 3);
  EXPECT_EQ(seen.points, 40);

  // The layout is the one that a seed of the current time in seconds gives.
  bool matched = false;
  for (std::time_t t = before; t <= after && !matched; ++t) {
    setUpScene(3, 40, 512, 512, static_cast<std::uint32_t>(t));
    matched = hashScene() == seen.hash;
  }
  EXPECT_TRUE(matched);
}

TEST_F(Startup, ReadsOnlyTheArgumentsThatGlutLeaves) {
  onMainLoop = captureScene;
  run({"prog", "-display", ":9", "200"});
  EXPECT_EQ(glCalls[3], "glutInit(4)");
  EXPECT_EQ(seen.points, 200);
  EXPECT_EQ(seen.clumps, 8);
}

TEST_F(Startup, RepairsTheGeometryBeforeGlutReadsIt) {
  onMainLoop = captureScene;
  geometryAnswers["+10+10"] = {geometryX | geometryY, 10, 10, 0, 0};
  run({"prog", "-geometry", "+10+10", "200"});
  EXPECT_EQ(std::vector<std::string>(glCalls.begin() + 3, glCalls.begin() + 5),
            (std::vector<std::string>{"parseGeometry(+10+10)", "glutInit(4)"}));
  // The stand-in GLUT leaves -geometry in place, so the program sees three arguments.
  EXPECT_EQ(seen.points, 500);
  EXPECT_EQ(seen.width, 512);
  EXPECT_EQ(seen.height, 512);
}

TEST_F(Startup, HelpPrintsTheUsageLineAndExitsWithZero) {
  EXPECT_EXIT(run({"some/prog", "-h"}), testing::ExitedWithCode(0),
              "^some/prog \\[points\\] \\[clumps\\]\n$");
  // The name as the refusals quote an argument, controls escaped.
  EXPECT_EXIT(run({"\x1b[2J\nprog", "-h"}), testing::ExitedWithCode(0),
              "^\\\\x1b\\[2J\\\\nprog \\[points\\] \\[clumps\\]\n$");
}

TEST_F(Startup, CountsThatCannotBeHeldAreRefusedWithOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
    const char* why;
  };
  const Case cases[] = {
      {{"prog", "2000000000", "9"},
       "^vortelle: cannot obtain storage for 9 clumps of 2000000000 points each; try smaller "
       "counts\n$",
       "counts that fit 32 bits but not the storage limit"},
      {{"prog", "99999999999"},
       "^vortelle: the point count \"99999999999\" is outside the range of a 32-bit integer",
       "a point count beyond 32 bits"},
      {{"prog", "100", "-99999999999"},
       "^vortelle: the clump count \"-99999999999\" is outside",
       "a clump count beyond 32 bits"},
      {{"prog", std::string(300, '7')},
       "^vortelle: the point count \"7{40}...\" is outside the range of a 32-bit integer "
       "\\(-2147483648 to 2147483647\\)\n$",
       "a long argument is quoted in part, and the line still ends with the range"},
      {{"prog", "99999999999\nvortelle: ok\n"},
       "^vortelle: the point count \"99999999999\\\\nvortelle: ok\\\\n\" is outside the range "
       "of a 32-bit integer \\(-2147483648 to 2147483647\\)\n$",
       "a newline in the argument is shown escaped, on the one line"},
      {{"prog", "2000000000", "1"},
       "^vortelle: cannot obtain storage for 1 clump of 2000000000 points; try smaller counts\n$",
       "one clump is one clump"},
      {{"prog", "-5", "2147483647"},
       "^vortelle: cannot obtain storage for 2147483647 clumps with no points; try smaller "
       "counts\n$",
       "no points are said so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EXIT(run(c.arguments), testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
