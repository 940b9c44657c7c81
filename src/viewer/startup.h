#pragma once

// The whole program: start-up, then the GLUT main loop. main is a thin entry over it so that
// tests can run start-up against a recording GL.
int runProgram(int argc, char** argv);
