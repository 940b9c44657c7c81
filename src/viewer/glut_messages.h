#pragma once

#include <cstdarg>
#include <string>

// GLUT's own messages, which freeglut would print with the program's and the display's names raw:
// each is printed escaped, on one line, as "freeglut (NAME): MESSAGE". startup.cpp hands these to
// glutInitWarningFunc and glutInitErrorFunc before glutInit.

// The name the messages give the program, as it was started; until set, "vortelle".
void nameProgramInGlutMessages(const char* programName);
void resetGlutMessagesState();

// The line a message of GLUT's prints, its newline included.
std::string glutMessageLine(const char* format, va_list arguments);

void onGlutWarning(const char* format, va_list arguments);
// An error ends the process with status 1, and at once: after it freeglut would run its exit
// handlers, which wait for ever on an X connection that is gone. Where the server has gone, that
// is said instead (x11_connection_loss.h); where every descriptor is taken, which GLUT's message
// does not say, a second line says so.
[[noreturn]] void onGlutError(const char* format, va_list arguments);
