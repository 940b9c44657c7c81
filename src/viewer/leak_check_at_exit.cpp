// Linked into the program only in the sanitizer build. Whichever way the program ends, Esc or the
// window manager's close message, freeglut closes the display and Mesa unloads its GL driver
// before LeakSanitizer's own check at the very end; the blocks that the driver keeps until then
// are reported from no known module and cannot be told apart from the program's. The program's
// own XCloseDisplay, exported (the program's CMakeLists.txt says so beside this file) so that it
// serves freeglut too, runs the check first, while the GL state is still held: what it reports
// was lost by the program.
#include <sanitizer/lsan_interface.h>

#include "viewer/next_symbol.h"

struct _XDisplay;

extern "C" int XCloseDisplay(_XDisplay* display) {
  using CloseDisplay = int (*)(_XDisplay*);
  static const CloseDisplay closeDisplay = nextSymbol<CloseDisplay>("XCloseDisplay");
  __lsan_do_leak_check();
  return closeDisplay(display);
}
