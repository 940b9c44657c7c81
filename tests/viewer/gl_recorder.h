#pragma once

#include <cstdint>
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
  void (*position)(int, int);
  void (*visibility)(int);
  void (*timer)(int);  // the latest one armed
};
extern InstalledCallbacks installedCallbacks;

// The monotonic clock the viewer reads: each reading gives recordedClock and then moves it on by
// recordedClockStep. The step is a second unless a test sets it, so that code that does not care
// about the pacing of frames finds every frame due.
extern std::int64_t recordedClock;
extern std::int64_t recordedClockStep;

// A check run when glutMainLoop is entered, with the state the program has built by then.
extern void (*onMainLoop)();

void resetRecorder();
