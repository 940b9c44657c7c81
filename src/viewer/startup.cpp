#include "viewer/startup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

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
#include "viewer/x11_window_identity.h"

static void readCommandLineOrExit(int argc, char** argv) {
  char refusal[256];
  switch (readCommandLine(argc, argv, refusal, sizeof refusal)) {
    case CommandLineAction::usage:
      std::fputs(usageLine(argv[0]).c_str(), stderr);
      std::exit(0);
    case CommandLineAction::refuse:
      std::fprintf(stderr, "%s\n", refusal);
      std::exit(EXIT_FAILURE);
    case CommandLineAction::run:
      break;
  }
}

int runProgram(int argc, char** argv) {
  randomSeed(static_cast<std::uint32_t>(std::time(nullptr)));
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowPosition(startWindowX, startWindowY);
  glutInitWindowSize(startWindowSide, startWindowSide);
  repairGeometryOption(argc, argv);
  // GLUT takes its own options out of argc and argv before the program reads the rest.
  glutInit(&argc, argv);
  nameNextWindow("vortelle", "Vortelle", windowIcon, windowIconLength);
  glutCreateWindow("vortelle");
  glutDisplayFunc(onDisplay);
  glutReshapeFunc(onReshape);
  glutKeyboardFunc(onKeyboard);
  glutMouseFunc(onMouse);
  glutMotionFunc(onMotion);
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
