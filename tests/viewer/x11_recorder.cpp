#include "x11_recorder.h"

#include <string>

#include "gl_recorder.h"

double refreshRateAnswer = 0.0;
std::map<std::string, ParsedGeometry> geometryAnswers;

bool ownDisplayAnswer = true;
int screenWidthAnswer = 1280, screenHeightAnswer = 1024;
bool monitorsChangedAnswer = false;
bool windowManagerAnswer = true;

void resetX11Recorder() {
  refreshRateAnswer = 0.0;
  geometryAnswers.clear();
  ownDisplayAnswer = true;
  screenWidthAnswer = 1280;
  screenHeightAnswer = 1024;
  monitorsChangedAnswer = false;
  windowManagerAnswer = true;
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

void watchMonitors() {
  glCalls.push_back("watchMonitors()");
}

bool monitorsChanged() {
  const bool changed = monitorsChangedAnswer;
  monitorsChangedAnswer = false;
  return changed;
}

// Refresh rate of the display.

double displayRefreshRate() {
  glCalls.push_back("displayRefreshRate()");
  return refreshRateAnswer;
}

// Window identity, placement and -geometry.

void parseGeometry(const char* text, ParsedGeometry& geometry) {
  glCalls.push_back(std::string("parseGeometry(") + text + ")");
  const auto answer = geometryAnswers.find(text);
  if (answer == geometryAnswers.end()) {
    geometry.parts = 0;
    return;
  }
  const ParsedGeometry& read = answer->second;
  geometry.parts = read.parts;
  if (read.parts & geometryX) geometry.x = read.x;
  if (read.parts & geometryY) geometry.y = read.y;
  if (read.parts & geometryWidth) geometry.width = read.width;
  if (read.parts & geometryHeight) geometry.height = read.height;
}

void nameNextWindow(const char* instance, const char* className, const unsigned long* icon,
                    int iconLength) {
  // The icon is named by its first size and its length; its pixels are checked against the SVG.
  glCalls.push_back(std::string("nameNextWindow(") + instance + ", " + className + ", " +
                    std::to_string(icon[0]) + "x" + std::to_string(icon[1]) + " first of " +
                    std::to_string(iconLength) + ")");
}

void placeCurrentWindowByInside() {
  glCalls.push_back("placeCurrentWindowByInside()");
}
