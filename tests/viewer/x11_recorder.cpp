#include "x11_recorder.h"

#include <string>

#include "gl_recorder.h"
#include "viewer/x11_refresh_rate.h"
#include "viewer/x11_window_identity.h"

double refreshRateAnswer = 0.0;
std::map<std::string, ParsedGeometry> geometryAnswers;

void resetX11Recorder() {
  refreshRateAnswer = 0.0;
  geometryAnswers.clear();
}

// Refresh rate of the display.

double displayRefreshRate() {
  glCalls.push_back("displayRefreshRate()");
  return refreshRateAnswer;
}

// Window geometry.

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

void placeCurrentWindowByInside() {
  glCalls.push_back("placeCurrentWindowByInside()");
}

// Window identity.

void nameNextWindow(const char* instance, const char* className, const unsigned long* icon,
                    int iconLength) {
  // The icon is named by its first size and its length; its pixels against the PNGs (data.icons).
  glCalls.push_back(std::string("nameNextWindow(") + instance + ", " + className + ", " +
                    std::to_string(icon[0]) + "x" + std::to_string(icon[1]) + " first of " +
                    std::to_string(iconLength) + ")");
}
