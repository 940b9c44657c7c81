#pragma once

#include <map>
#include <string>
#include <vector>

// The recording stand-in for GL, GLU and GLUT: every call the viewer makes is appended to glCalls
// as text, for example "glRotatef(30, 0, 1, 0)"; glutGet answers from glutAnswers.
extern std::vector<std::string> glCalls;
extern std::map<int, int> glutAnswers;

// Callbacks the viewer installed, so that tests can run them as GLUT would.
struct InstalledCallbacks {
  void (*display)();
  void (*reshape)(int, int);
  void (*idle)();
  void (*keyboard)(unsigned char, int, int);
  void (*mouse)(int, int, int, int);
  void (*motion)(int, int);
  void (*visibility)(int);
};
extern InstalledCallbacks installedCallbacks;

// A check run when glutMainLoop is entered, with the state the program has built by then.
extern void (*onMainLoop)();

void resetRecorder();
