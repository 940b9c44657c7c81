#include "x11_recorder.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gl_recorder.h"
#include "viewer/x11_connection_loss.h"
#include "viewer/x11_display.h"
#include "viewer/x11_event_wait.h"
#include "viewer/x11_geometry.h"
#include "viewer/x11_refresh_rate.h"
#include "viewer/x11_window_identity.h"
#include "viewer/x11_window_manager.h"
#include "viewer/x11_window_watch.h"

double refreshRateAnswer = 0.0;
bool ownDisplayAnswer = true;
bool ownGlxAnswer = true;
int screenWidthAnswer = 1280, screenHeightAnswer = 1024;
bool windowManagerAnswer = true;
std::vector<WindowChange> windowChangesAnswer;
bool randrCameAnswer = false;
int watchedWidthAnswer = 0, watchedHeightAnswer = 0;

void resetX11Recorder() {
  refreshRateAnswer = 0.0;
  ownDisplayAnswer = true;
  ownGlxAnswer = true;
  screenWidthAnswer = 1280;
  screenHeightAnswer = 1024;
  windowManagerAnswer = true;
  windowChangesAnswer.clear();
  randrCameAnswer = false;
  watchedWidthAnswer = watchedHeightAnswer = 0;
}

// The program's own connection.

void sayXFailuresEscaped(const char* displayName) {
  glCalls.push_back(std::string("sayXFailuresEscaped(") +
                    (displayName != nullptr ? displayName : "null") + ")");
}

void endIfXServerGone() {
  glCalls.push_back("endIfXServerGone()");
}

bool ownDisplayHasGlx() {
  glCalls.push_back("ownDisplayHasGlx()");
  return ownGlxAnswer;
}

bool openOwnDisplay(const char* name) {
  glCalls.push_back(std::string("openOwnDisplay(") + (name != nullptr ? name : "null") + ")");
  return ownDisplayAnswer;
}

void ownScreenSize(int& width, int& height) {
  width = screenWidthAnswer;
  height = screenHeightAnswer;
}

_XDisplay* ownDisplay() {
  // Null even when openOwnDisplay answered true, so code under test can't look inside the
  // connection.
  return nullptr;
}

// Refresh rate of the display.

void watchMonitors() {
  glCalls.push_back("watchMonitors()");
}

void readMonitorsAgain() {
  glCalls.push_back("readMonitorsAgain()");
}

double displayRefreshRate() {
  glCalls.push_back("displayRefreshRate()");
  return refreshRateAnswer;
}

// Window geometry.

void placeCurrentWindowByInside() {
  glCalls.push_back("placeCurrentWindowByInside()");
}

void limitCurrentWindowSize(int side) {
  glCalls.push_back("limitCurrentWindowSize(" + std::to_string(side) + ")");
}

// The wait between frames.

void waitForEvents(std::int64_t timeout) {
  glCalls.push_back(
      "waitForEvents(" +
      (timeout == waitWithoutDeadline ? std::string("none") : std::to_string(timeout)) + ")");
}

// The window's watch.

bool readWindowChanges(WindowChangeReport report) {
  const std::vector<WindowChange> changes = windowChangesAnswer;
  windowChangesAnswer.clear();
  for (const WindowChange change : changes) report(change);
  const bool came = randrCameAnswer;
  randrCameAnswer = false;
  return came;
}

void watchedWindowSize(int& width, int& height) {
  width = watchedWidthAnswer;
  height = watchedHeightAnswer;
}

void forgiveErrorsOfGoneWindow() {
  glCalls.push_back("forgiveErrorsOfGoneWindow()");
}

void removeFullScreenState() {
  glCalls.push_back("removeFullScreenState()");
}

// Window identity.

void nameNextWindow(const char* instance, const char* className, const unsigned long* icon,
                    int iconLength) {
  // The icon is named by its first size and its length; its pixels against the PNGs (data.icons).
  glCalls.push_back(std::string("nameNextWindow(") + instance + ", " + className + ", " +
                    std::to_string(icon[0]) + "x" + std::to_string(icon[1]) + " first of " +
                    std::to_string(iconLength) + ")");
}

// The window manager.

void windowManagerCheckStarts() {
  glCalls.push_back("windowManagerCheckStarts()");
}

void windowManagerCheckEnds() {
  glCalls.push_back("windowManagerCheckEnds()");
}

bool windowManagerRuns() {
  glCalls.push_back("windowManagerRuns()");
  return windowManagerAnswer;
}
