#pragma once

// What the program says when the X server goes away or lacks an extension, on either connection,
// the program's or GLUT's: one escaped line naming the display. Behind plain functions so that no
// other file needs the X headers; only the program links the real ones (x11_connection_loss.cpp),
// the unit tests a recording stand-in.

// Before the first connection, with the display's name as given (-display's or DISPLAY's; null
// for none). From then on a connection that breaks is said so, and the process ends at once with
// status 1: Xlib's own handler prints the name raw and runs the exit handlers, freeglut's among
// them, which wait for ever on the dead connection. Xlib's line of an extension missing on a
// display is printed escaped. SIGPIPE is ignored, so that a write to a connection the server
// closed is such a failure too.
void sayXFailuresEscaped(const char* displayName);

// A round trip on the program's own connection, where it is open: if the server has gone, that
// is said as above and the process ends. For a failure that a library reports in words of its
// own that hide the cause.
void endIfXServerGone();
