#pragma once

#include <string>
#include <vector>

// A stand-in for the part of libX11 that the window identity calls, built as a shared library so
// that the program's own XSetWMProperties finds it as the next definition, as it finds libX11's
// in the program. Each call is appended to x11Calls as text.
extern std::vector<std::string> x11Calls;

// freeglut's one XSetWMProperties as it maps a window, with a class of its own or none.
void freeglutMapsWindow(unsigned long window, bool withClassOfItsOwn);
