#include "x11_recorder.h"

#include "gl_recorder.h"
#include "viewer/x11.h"

// Refresh rate of the display.
double refreshRateAnswer = 0.0;

double displayRefreshRate() {
  glCalls.push_back("displayRefreshRate()");
  return refreshRateAnswer;
}
