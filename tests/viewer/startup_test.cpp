#include "viewer/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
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
// Holds the last snapshot across tests: a run that never reaches the main loop hook leaves the old
// one in place.
SceneAtMainLoop seen;

void captureScene() {
  seen = {clumps != nullptr, windowWidth, windowHeight, clumpCount, pointsPerClump, hashScene()};
}

// Takes the strings by value because argv points into them as writable text, and they must live
// until runProgram returns. The closing null is part of argv but not of the count: one argument
// gives a count of 1 and two entries.
int run(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return runProgram(static_cast<int>(arguments.size()), argv.data());
}

// The first call recorded that starts with prefix, or "" for none.
std::string firstCall(const std::string& prefix) {
  for (const std::string& call : glCalls) {
    if (call.compare(0, prefix.size(), prefix) == 0) return call;
  }
  return "";
}

class Startup : public ViewerTest {};

TEST_F(Startup, CallsInOrderThenSeedsFromTheClockForAFixedExtent) {
  onMainLoop = captureScene;
  // The real window size differs: the first layout must still span 512 by 512.
  windowWidth = 300;
  windowHeight = 200;
  setenv("DISPLAY", ":5", 1);
  const std::time_t before = std::time(nullptr);
  EXPECT_EQ(run({"prog", "40", "3"}), 0);
  const std::time_t after = std::time(nullptr);

  const std::vector<std::string> expected = {
      "glutInitDisplayMode(18)",
      "glutInitWindowPosition(50, 50)",
      "glutInitWindowSize(512, 512)",
      "sayXFailuresEscaped(:5)",
      "openOwnDisplay(null)",
      "ownDisplayHasGlx()",
      "glutInitWarningFunc(onGlutWarning)",
      "glutInitErrorFunc(onGlutError)",
      "windowManagerCheckStarts()",
      "glutInit(prog 40 3)",
      "windowManagerCheckEnds()",
      "watchMonitors()",
      "nameNextWindow(prog, Vortelle, 16x16 first of 7688)",
      "glutCreateWindow(vortelle)",
      "glutDisplayFunc(onDisplay)",
      "glutReshapeFunc(onReshape)",
      "glutKeyboardFunc(onKeyboard)",
      "glutMouseFunc(onMouse)",
      "glutMotionFunc(onMotion)",
      "glutPositionFunc(onPosition)",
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
  EXPECT_EQ(firstCall("openOwnDisplay("), "openOwnDisplay(:9)");
  EXPECT_EQ(firstCall("glutInit("), "glutInit(prog -display :9 200)");
  EXPECT_EQ(seen.points, 200);
  EXPECT_EQ(seen.clumps, 8);
}

TEST_F(Startup, RepairsTheGeometryBeforeGlutReadsIt) {
  onMainLoop = captureScene;
  screenWidthAnswer = 640;
  run({"prog", "-geometry", "100x100--70000+10", "200"});
  // Held where the window's corner stays a coordinate of the server, on the display's screen.
  EXPECT_EQ(firstCall("glutInit("), "glutInit(prog -geometry 100x100--32227+10 200)");
  // The stand-in GLUT leaves -geometry in place, so the program sees three arguments.
  EXPECT_EQ(seen.points, 500);
  EXPECT_EQ(seen.width, 512);
  EXPECT_EQ(seen.height, 512);
}

TEST_F(Startup, HelpPrintsTheUsageLineAndExitsWithZero) {
  // Exit tests match standard error, so that is where the usage line is expected.
  EXPECT_EXIT(run({"some/prog", "-h"}), testing::ExitedWithCode(0),
              "^some/prog \\[points\\] \\[clumps\\]\n$");
  // The name as the refusals quote an argument, controls escaped.
  EXPECT_EXIT(run({"\x1b[2J\nprog", "-h"}), testing::ExitedWithCode(0),
              "^\\\\x1b\\[2J\\\\nprog \\[points\\] \\[clumps\\]\n$");
}

TEST_F(Startup, HelpThatCannotBeWrittenExitsWithOne) {
  // Writes to /dev/full fail as if the disk were full. The descriptor is replaced in the child
  // alone, and the empty pattern accepts whatever was captured, so the status decides.
  EXPECT_EXIT(
      {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, 2);
        run({"prog", "-h"});
      },
      testing::ExitedWithCode(1), "");
}

TEST_F(Startup, GlutNamesItselfByTheEscapedNameAndTheWindowByTheGivenOne) {
  unsetenv("RESOURCE_NAME");
  run({"/usr/games/\x1b]0;pwned\a\x1b[2J", "40"});
  EXPECT_EQ(firstCall("glutInit("), "glutInit(/usr/games/\\x1b]0;pwned\\x07\\x1b[2J 40)");
  EXPECT_EQ(firstCall("nameNextWindow("),
            "nameNextWindow(\x1b]0;pwned\a\x1b[2J, Vortelle, 16x16 first of 7688)");
}

TEST_F(Startup, TheWindowsInstanceNameIsResourceNameOrTheProgramsLastPart) {
  struct Case {
    const char* resourceName;  // null for none
    const char* programName;
    const char* instance;
    const char* why;
  };
  const Case cases[] = {
      {nullptr, "/usr/games/vortelle", "vortelle", "the last part of the path"},
      {nullptr, "./my-vortelle", "my-vortelle", "a name of the user's own"},
      {nullptr, "bin/", "vortelle", "a path that ends in a slash"},
      {nullptr, "", "vortelle", "an empty name"},
      {"toy", "/usr/games/vortelle", "toy", "RESOURCE_NAME comes first"},
      {"", "/usr/games/vortelle", "vortelle", "an empty RESOURCE_NAME is none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    if (c.resourceName != nullptr) {
      setenv("RESOURCE_NAME", c.resourceName, 1);
    } else {
      unsetenv("RESOURCE_NAME");
    }
    run({c.programName});
    EXPECT_EQ(firstCall("nameNextWindow("),
              std::string("nameNextWindow(") + c.instance + ", Vortelle, 16x16 first of 7688)");
  }
  unsetenv("RESOURCE_NAME");
}

TEST_F(Startup, ADisplayThatCannotBeOpenedIsSaidInTheProgramsWords) {
  struct Case {
    std::vector<std::string> arguments;
    const char* display;  // DISPLAY, null for none
    const char* message;
    const char* why;
  };
  const Case cases[] = {
      {{"prog"},
       nullptr,
       "^vortelle: no X display to open: DISPLAY is not set; start vortelle on a desktop, or "
       "name a display with -display\n$",
       "no display named anywhere"},
      {{"prog", "-h"},
       "",
       "^vortelle: no X display to open: DISPLAY is empty; start vortelle on a desktop, or name "
       "a display with -display\n$",
       "an empty DISPLAY is said so, and -h needs the window too"},
      {{"prog"},
       ":99\x1b]0;pwned\a",
       "^vortelle: cannot open the X display \":99\\\\x1b]0;pwned\\\\x07\"\n$",
       "DISPLAY's, escaped"},
      {{"prog", "-display", "\x1b[2J:7", "3"},
       ":0",
       "^vortelle: cannot open the X display \"\\\\x1b\\[2J:7\"\n$",
       "the -display value comes first, escaped"},
      {{"prog", "-display", ":1", "-display", ":2"},
       nullptr,
       "^vortelle: cannot open the X display \":2\"\n$",
       "the last -display, as GLUT reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ownDisplayAnswer = false;
    EXPECT_EXIT(
        {
          if (c.display != nullptr) {
            setenv("DISPLAY", c.display, 1);
          } else {
            unsetenv("DISPLAY");
          }
          run(c.arguments);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

TEST_F(Startup, AServerWithoutGlxIsSaidBeforeGlutStarts) {
  ownGlxAnswer = false;
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":0", 1);
        run({"prog", "-display", "unix/\x1b]0;pwned\a:3"});
      },
      testing::ExitedWithCode(1),
      "^vortelle: the X display \"unix/\\\\x1b]0;pwned\\\\x07:3\" has no GLX extension, "
      "which vortelle draws with\n$");
}

TEST_F(Startup, CountsThatCannotBeHeldAreRefusedWithOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
    const char* why;
  };
  // Two limits are covered: 99999999999 does not fit a 32-bit integer and is refused while being
  // read, whereas 2000000000 fits, but at 40 bytes a point even one clump would need
  // 80,000,000,000 bytes. A negative point count is not refused as such: -5 is reported as no
  // points, and the clump count causes the refusal.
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
