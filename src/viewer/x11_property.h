#pragma once

// Reading a window's property, for the X files alone: it takes Xlib's types.
#include <X11/Xlib.h>

#include <vector>

// The 32-bit items of the window's property, at most most of them; none where the window has no
// such property, it is of another type, or the window is gone.
std::vector<unsigned long> propertyItems(Display* display, Window window, Atom property, Atom type,
                                         long most);
