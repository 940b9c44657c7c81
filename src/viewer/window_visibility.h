#pragma once

#include "viewer/x11_window_watch.h"

// Whether the window can be seen, from GLUT's reports and from the window manager's properties:
// a window manager may keep a minimised window mapped, for thumbnails of it, and mark it
// minimised in its properties alone. A window that cannot be seen draws no frames.

// false from GLUT's report that the window is unmapped, iconified or fully covered until its
// report that it is visible again.
extern bool glutReportsVisible;
inline constexpr bool glutReportsVisibleAtStart = true;
// true from the window's WM_STATE becoming IconicState, and from its _NET_WM_STATE taking
// _NET_WM_STATE_HIDDEN, until that property says otherwise or the window is mapped again: with no
// window manager to change it back, a stale IconicState must not hide a window shown since.
extern bool markedIconic;
inline constexpr bool markedIconicAtStart = false;
extern bool markedHidden;
inline constexpr bool markedHiddenAtStart = false;
void resetVisibilityState();

// True while the window cannot be seen, by any of the above.
bool windowHidden();
// The watch's report of a change to the window; a window that is gone ends the program with
// status 0, as a close through the window manager does.
void onWindowChange(WindowChange change);
