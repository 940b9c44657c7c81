// Linked into the program only in the sanitizer build. freeglut closes the display at exit and
// Mesa unloads its GL driver before LeakSanitizer's own check, which then reports the driver's
// blocks from "<unknown module>", where no suppression by module can match them. The program's
// own XCloseDisplay (exported: the program's CMakeLists.txt says so beside this file) runs the
// check first, while the driver is loaded, so that the suppressions apply.
#include <sanitizer/lsan_interface.h>

#include "viewer/next_symbol.h"

struct _XDisplay;

extern "C" int XCloseDisplay(_XDisplay* display) {
  using CloseDisplay = int (*)(_XDisplay*);
  static const CloseDisplay closeDisplay = nextSymbol<CloseDisplay>("XCloseDisplay");
  __lsan_do_leak_check();
  return closeDisplay(display);
}
