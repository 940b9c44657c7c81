#pragma once

// Where the window opens and how large, unless -geometry says otherwise.
inline constexpr int startWindowX = 50;
inline constexpr int startWindowY = 50;
inline constexpr int startWindowSide = 512;

// The whole program: start-up, then the GLUT main loop. main is a thin entry over it so that
// tests can run start-up against a recording GL.
int runProgram(int argc, char** argv);

// Releases the point table and ends the process with status.
[[noreturn]] void quitProgram(int status);

// Prints the one line that says a scene of these counts cannot be held, with what follows.
void reportStorageRefusal(int wantedClumps, int wantedPoints, const char* consequence);
