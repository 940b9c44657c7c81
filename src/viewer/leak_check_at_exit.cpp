// Linked into the program only in the sanitizer build, with glutInit wrapped. At exit freeglut's
// handler closes the display and Mesa unloads its GL driver, leaving behind blocks that the
// driver never frees, all before LeakSanitizer's own check at the very end; those blocks are then
// reported from no known module and cannot be told apart from the program's. An exit handler
// registered after glutInit's runs before it, so the check sees the GL state as it is during the
// run, still held, and what it reports was lost by the program.
#include <sanitizer/lsan_interface.h>

#include <cstdlib>

extern "C" void __real_glutInit(int* argc, char** argv);

extern "C" void __wrap_glutInit(int* argc, char** argv) {
  __real_glutInit(argc, argv);
  std::atexit([] { __lsan_do_leak_check(); });
}
