#include "viewer/window_visibility.h"

#include "viewer/quit.h"
#include "viewer/x11_window_watch.h"

bool glutReportsVisible = glutReportsVisibleAtStart;
bool markedIconic = markedIconicAtStart;
bool markedHidden = markedHiddenAtStart;

void resetVisibilityState() {
  glutReportsVisible = glutReportsVisibleAtStart;
  markedIconic = markedIconicAtStart;
  markedHidden = markedHiddenAtStart;
}

bool windowHidden() {
  return !glutReportsVisible || markedIconic || markedHidden;
}

void onWindowChange(WindowChange change) {
  switch (change) {
    case WindowChange::mapped:
      markedIconic = false;
      markedHidden = false;
      break;
    case WindowChange::iconic:
      markedIconic = true;
      break;
    case WindowChange::notIconic:
      markedIconic = false;
      break;
    case WindowChange::hidden:
      markedHidden = true;
      break;
    case WindowChange::notHidden:
      markedHidden = false;
      break;
    case WindowChange::resized:
      break;
    case WindowChange::destroyed:
      forgiveErrorsOfGoneWindow();
      quitProgram(0);
  }
}
