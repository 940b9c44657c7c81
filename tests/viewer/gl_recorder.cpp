#include "gl_recorder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "viewer/frame.h"
#include "viewer/frame_pacing.h"
#include "viewer/gl.h"
#include "viewer/input.h"
#include "viewer/monotonic_clock.h"
#include "viewer/window_mode.h"
#include "x11_recorder.h"

std::vector<std::string> glCalls;
std::map<int, int> glutAnswers;
InstalledCallbacks installedCallbacks;
void (*onMainLoop)() = nullptr;
std::int64_t recordedClock = 0;
std::int64_t recordedClockStep = 1'000'000'000;

// Has to repeat the starting values given above, the clock step among them, or a test's outcome
// would depend on which one ran before it. State added to the recorder needs a line here too.
void resetRecorder() {
  glCalls.clear();
  glutAnswers.clear();
  installedCallbacks = InstalledCallbacks{};
  onMainLoop = nullptr;
  recordedClock = 0;
  recordedClockStep = 1'000'000'000;
  resetX11Recorder();
}

// With the starting values, successive readings give 0, 1000000000, 2000000000. A step of 0 makes
// time stand still.
std::int64_t monotonicNanoseconds() {
  const std::int64_t now = recordedClock;
  recordedClock += recordedClockStep;
  return now;
}

// Text beyond 255 characters is cut off, not written past the buffer. The compiler is not told
// that this is a printf format, so arguments must be matched to it by hand.
static void record(const char* format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  glCalls.push_back(line);
}

// Callback pointers are recorded by the name of the viewer function they point to.
template <typename Function>
static const char* nameOf(Function function) {
  if (function == nullptr) return "null";
  if constexpr (std::is_same_v<Function, void (*)()>) {
    if (function == onDisplay) return "onDisplay";
    if (function == onIdle) return "onIdle";
  } else if constexpr (std::is_same_v<Function, void (*)(int, int)>) {
    if (function == onReshape) return "onReshape";
    if (function == onMotion) return "onMotion";
    if (function == onPosition) return "onPosition";
  } else if constexpr (std::is_same_v<Function, void (*)(int)>) {
    if (function == onVisibility) return "onVisibility";
  } else if constexpr (std::is_same_v<Function, void (*)(unsigned char, int, int)>) {
    if (function == onKeyboard) return "onKeyboard";
  } else if constexpr (std::is_same_v<Function, void (*)(int, int, int, int)>) {
    if (function == onMouse) return "onMouse";
  }
  return "other";
}

static const char* queryName(GLenum query) {
  switch (query) {
    case GLUT_WINDOW_X:
      return "GLUT_WINDOW_X";
    case GLUT_WINDOW_Y:
      return "GLUT_WINDOW_Y";
    case GLUT_WINDOW_WIDTH:
      return "GLUT_WINDOW_WIDTH";
    case GLUT_WINDOW_HEIGHT:
      return "GLUT_WINDOW_HEIGHT";
    case GLUT_SCREEN_WIDTH:
      return "GLUT_SCREEN_WIDTH";
    case GLUT_SCREEN_HEIGHT:
      return "GLUT_SCREEN_HEIGHT";
    default:
      return "other";
  }
}

// Values without a case all read "other", so a test cannot tell them apart until they get one.
static const char* enumName(GLenum value) {
  switch (value) {
    case GL_MODELVIEW:
      return "GL_MODELVIEW";
    case GL_PROJECTION:
      return "GL_PROJECTION";
    case GL_LINES:
      return "GL_LINES";
    case GL_DEPTH_TEST:
      return "GL_DEPTH_TEST";
    // Matches only the two bits together; a clear of just one of them is recorded as "other".
    case GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT:
      return "GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT";
    default:
      return "other";
  }
}

extern "C" {

void glutInitDisplayMode(unsigned int mode) {
  record("glutInitDisplayMode(%u)", mode);
}
void glutInitWindowPosition(int x, int y) {
  record("glutInitWindowPosition(%d, %d)", x, y);
}
void glutInitWindowSize(int width, int height) {
  record("glutInitWindowSize(%d, %d)", width, height);
}

// Records the arguments it is given and takes "-display NAME" out of them, as GLUT does with its
// own options.
void glutInit(int* argc, char** argv) {
  std::string given = "glutInit(";
  // Built as a string instead of through record, so a long argument list is not cut. It is
  // recorded before the removal below, and so shows -display too.
  for (int i = 0; i < *argc; ++i) given += (i == 0 ? "" : " ") + std::string(argv[i]);
  glCalls.push_back(given + ")");
  // Stops one short of the end, so a -display without a value stays in place.
  for (int i = 1; i + 1 < *argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0) {
      // The move includes the null at argv[*argc], which must therefore exist. For prog -display
      // NAME 200, a count of 4, index 1 takes 200 and index 2 the null, leaving a count of 2.
      for (int j = i; j + 2 <= *argc; ++j) argv[j] = argv[j + 2];
      *argc -= 2;
      // Only the first -display is taken out.
      break;
    }
  }
}

int glutCreateWindow(const char* title) {
  record("glutCreateWindow(%s)", title);
  return 1;
}
void glutDisplayFunc(void (*callback)()) {
  installedCallbacks.display = callback;
  record("glutDisplayFunc(%s)", nameOf(callback));
}
void glutReshapeFunc(void (*callback)(int, int)) {
  installedCallbacks.reshape = callback;
  record("glutReshapeFunc(%s)", nameOf(callback));
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
  installedCallbacks.keyboard = callback;
  record("glutKeyboardFunc(%s)", nameOf(callback));
}
void glutMouseFunc(void (*callback)(int, int, int, int)) {
  installedCallbacks.mouse = callback;
  record("glutMouseFunc(%s)", nameOf(callback));
}
void glutMotionFunc(void (*callback)(int, int)) {
  installedCallbacks.motion = callback;
  record("glutMotionFunc(%s)", nameOf(callback));
}
void glutPositionFunc(void (*callback)(int, int)) {
  installedCallbacks.position = callback;
  record("glutPositionFunc(%s)", nameOf(callback));
}
void glutVisibilityFunc(void (*callback)(int)) {
  installedCallbacks.visibility = callback;
  record("glutVisibilityFunc(%s)", nameOf(callback));
}
// A null callback is stored and recorded as well, so switching the idle callback off shows up as
// "glutIdleFunc(null)".
void glutIdleFunc(void (*callback)()) {
  installedCallbacks.idle = callback;
  record("glutIdleFunc(%s)", nameOf(callback));
}
// Nothing waits or fires: the delay and the value survive only in the recorded text, and a test
// that runs the timer passes a value itself.
void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
  installedCallbacks.timer = callback;
  record("glutTimerFunc(%u, %s, %d)", milliseconds, nameOf(callback), value);
}
// Returns once the hook has run, so the code after the call in the program is reached.
void glutMainLoop() {
  record("glutMainLoop()");
  if (onMainLoop != nullptr) onMainLoop();
}
// Does not call the display callback; a test that wants the frame calls it itself.
void glutPostRedisplay() {
  record("glutPostRedisplay()");
}
void glutSwapBuffers() {
  record("glutSwapBuffers()");
}
int glutGet(GLenum query) {
  record("glutGet(%s)", queryName(query));
  // Looked up with find, as indexing would add an entry to the map. A query without an answer
  // gives 0, so window and screen sizes are equal unless a test sets them.
  const auto answer = glutAnswers.find(static_cast<int>(query));
  return answer == glutAnswers.end() ? 0 : answer->second;
}
void glutFullScreen() {
  record("glutFullScreen()");
}
void glutPositionWindow(int x, int y) {
  record("glutPositionWindow(%d, %d)", x, y);
}
void glutReshapeWindow(int width, int height) {
  record("glutReshapeWindow(%d, %d)", width, height);
}

void glEnable(GLenum capability) {
  record("glEnable(%s)", enumName(capability));
}
void glClear(GLbitfield mask) {
  record("glClear(%s)", enumName(mask));
}
void glMatrixMode(GLenum mode) {
  record("glMatrixMode(%s)", enumName(mode));
}
void glLoadIdentity() {
  record("glLoadIdentity()");
}
void glPushMatrix() {
  record("glPushMatrix()");
}
void glPopMatrix() {
  record("glPopMatrix()");
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  // Nine significant digits tell any two floats apart: an angle of 0.1f reads 0.100000001, where
  // plain %g would give 0.1.
  record("glRotatef(%.9g, %g, %g, %g)", angle, x, y, z);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  // Only z has the nine digits; x and y are rounded to six.
  record("glTranslatef(%g, %g, %.9g)", x, y, z);
}
void glBegin(GLenum mode) {
  record("glBegin(%s)", enumName(mode));
}
void glEnd() {
  record("glEnd()");
}
void glColor3ub(GLubyte red, GLubyte green, GLubyte blue) {
  record("glColor3ub(%d, %d, %d)", red, green, blue);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  // Hexadecimal floats are exact, so equal text means the same coordinates down to the last bit,
  // and 0 and -0 differ.
  record("glVertex3f(%a, %a, %a)", x, y, z);
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  record("glViewport(%d, %d, %d, %d)", x, y, width, height);
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  // The aspect is a double and takes 17 digits to be told from its neighbours: 4.0 / 3 reads
  // 1.3333333333333333.
  record("gluPerspective(%g, %.17g, %g, %g)", fovy, aspect, zNear, zFar);
}

}  // extern "C"
