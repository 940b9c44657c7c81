#include "viewer/startup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "scene/random.h"
#include "scene/scene.h"
#include "scene/seeding.h"
#include "scene/storage.h"
#include "viewer/command_line.h"
#include "viewer/frame.h"
#include "viewer/frame_pacing.h"
#include "viewer/geometry_option.h"
#include "viewer/gl.h"
#include "viewer/input.h"
#include "viewer/storage_refusal.h"
#include "viewer/window_icon.h"
#include "viewer/window_mode.h"
#include "viewer/x11_display.h"
#include "viewer/x11_refresh_rate.h"
#include "viewer/x11_window_identity.h"
#include "viewer/x11_window_manager.h"

static void readCommandLineOrExit(int argc, char** argv) {
  char refusal[256];
  switch (readCommandLine(argc, argv, refusal, sizeof refusal)) {
    case CommandLineAction::usage:
      // Standard error is unbuffered: a usage text that cannot be written fails here.
      if (std::fputs(usageLine(argv[0]).c_str(), stderr) == EOF || std::fflush(stderr) != 0) {
        std::exit(EXIT_FAILURE);
      }
      std::exit(0);
    case CommandLineAction::refuse:
      std::fprintf(stderr, "%s\n", refusal);
      std::exit(EXIT_FAILURE);
    case CommandLineAction::run:
      break;
  }
}

// The display GLUT opens: the value of the last -display, as GLUT reads its options, or null for
// DISPLAY's.
static const char* displayOption(int argc, char** argv) {
  const char* name = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0) {
      name = argv[++i];
    } else if (std::strcmp(argv[i], "-geometry") == 0) {
      ++i;
    }
  }
  return name;
}

// GLUT says only "failed to open display", with the name raw; this says it escaped, and says what
// to do where no display was named at all.
static void openDisplayOrExit(int argc, char** argv) {
  const char* const name = displayOption(argc, argv);
  if (openOwnDisplay(name)) return;
  const char* const fromEnvironment = std::getenv("DISPLAY");
  if (name == nullptr && (fromEnvironment == nullptr || *fromEnvironment == '\0')) {
    std::fputs(
        "vortelle: no X display to open: DISPLAY is not set; start vortelle on a desktop, or "
        "name a display with -display\n",
        stderr);
  } else {
    std::fprintf(stderr, "vortelle: cannot open the X display \"%s\"\n",
                 escapedText(name != nullptr ? name : fromEnvironment).c_str());
  }
  std::exit(EXIT_FAILURE);
}

// What GLUT takes from the command line it takes out of argc and argv. It names itself in its
// messages by argv[0], written out raw: it gets the name escaped.
static void initialiseGlut(int& argc, char** argv) {
  char* const givenName = argv[0];
  // Before Linux 5.18 a program could be started with no arguments at all, not even its name.
  const std::string escapedName = escapedText(givenName != nullptr ? givenName : "");
  if (givenName != nullptr) argv[0] = const_cast<char*>(escapedName.c_str());
  glutInitStarts();
  glutInit(&argc, argv);
  glutInitDone();
  argv[0] = givenName;
}

// ICCCM's instance name: RESOURCE_NAME, else the last part of the name the program was started
// by. Written whole at each start-up, before the window takes it, so it has no start value to be
// reset to.
static std::string instanceName;
static const char* windowInstanceName(const char* programName) {
  const char* const resourceName = std::getenv("RESOURCE_NAME");
  if (resourceName != nullptr && *resourceName != '\0') {
    instanceName = resourceName;
  } else if (programName == nullptr) {
    instanceName = "vortelle";
  } else {
    const char* const slash = std::strrchr(programName, '/');
    instanceName = slash != nullptr ? slash + 1 : programName;
    if (instanceName.empty()) instanceName = "vortelle";
  }
  return instanceName.c_str();
}

int runProgram(int argc, char** argv) {
  randomSeed(static_cast<std::uint32_t>(std::time(nullptr)));
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowPosition(startWindowX, startWindowY);
  glutInitWindowSize(startWindowSide, startWindowSide);
  openDisplayOrExit(argc, argv);
  int screenWidth = 0, screenHeight = 0;
  ownScreenSize(screenWidth, screenHeight);
  repairGeometryOption(argc, argv, screenWidth, screenHeight);
  initialiseGlut(argc, argv);
  watchMonitors();
  nameNextWindow(windowInstanceName(argv[0]), "Vortelle", windowIcon, windowIconLength);
  glutCreateWindow("vortelle");
  glutDisplayFunc(onDisplay);
  glutReshapeFunc(onReshape);
  glutKeyboardFunc(onKeyboard);
  glutMouseFunc(onMouse);
  glutMotionFunc(onMotion);
  glutPositionFunc(onPosition);
  glutVisibilityFunc(onVisibility);
  glEnable(GL_DEPTH_TEST);
  readCommandLineOrExit(argc, argv);
  const int requestedClumps = clumpCount, requestedPoints = pointsPerClump;
  if (!allocateScene()) {
    reportStorageRefusal(requestedClumps, requestedPoints, "try smaller counts");
    std::exit(EXIT_FAILURE);
  }
  // The first layout always spans the start-up extents, 512 by 512, whatever the window's size;
  // the reshape callback reports the real size later.
  windowWidth = windowWidthAtStart;
  windowHeight = windowHeightAtStart;
  seedScene();
  glutIdleFunc(onIdle);
  glutMainLoop();
  return 0;
}
