#include "x11_recorder.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gl_recorder.h"
#include "viewer/x11_display.h"
#include "viewer/x11_event_wait.h"
#include "viewer/x11_geometry.h"
#include "viewer/x11_refresh_rate.h"
#include "viewer/x11_window_identity.h"
#include "viewer/x11_window_manager.h"
#include "viewer/x11_window_watch.h"

double refreshRateAnswer = 0.0;
bool monitorsChangedAnswer = false;
bool ownDisplayAnswer = true;
int screenWidthAnswer = 1280, screenHeightAnswer = 1024;
bool windowManagerAnswer = true;
std::vector<WindowChange> windowChangesAnswer;
bool randrCameAnswer = false;
bool windowGoneAnswer = false;
int watchedWidthAnswer = 0, watchedHeightAnswer = 0;

void resetX11Recorder() {
  refreshRateAnswer = 0.0;
  monitorsChangedAnswer = false;
  ownDisplayAnswer = true;
  screenWidthAnswer = 1280;
  screenHeightAnswer = 1024;
  windowManagerAnswer = true;
  windowChangesAnswer.clear();
  randrCameAnswer = false;
  windowGoneAnswer = false;
  watchedWidthAnswer = watchedHeightAnswer = 0;
}

// The program's own connection.

bool openOwnDisplay(const char* name) {
  glCalls.push_back(std::string("openOwnDisplay(") + (name != nullptr ? name : "null") + ")");
  return ownDisplayAnswer;
}

void ownScreenSize(int& width, int& height) {
  width = screenWidthAnswer;
  height = screenHeightAnswer;
}

_XDisplay* ownDisplay() {
  return nullptr;
}

// Refresh rate of the display.

void watchMonitors() {
  glCalls.push_back("watchMonitors()");
}

bool monitorsChanged() {
  const bool changed = monitorsChangedAnswer;
  monitorsChangedAnswer = false;
  return changed;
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

void checkWindowExists(WindowChangeReport report) {
  glCalls.push_back("checkWindowExists()");
  if (windowGoneAnswer) report(WindowChange::destroyed);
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

void glutInitStarts() {
  glCalls.push_back("glutInitStarts()");
}

void glutInitDone() {
  glCalls.push_back("glutInitDone()");
}

bool windowManagerRuns() {
  glCalls.push_back("windowManagerRuns()");
  return windowManagerAnswer;
}
