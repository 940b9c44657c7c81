#pragma once

// Where the window opens and how large, unless -geometry says otherwise.
inline constexpr int startWindowX = 50;
inline constexpr int startWindowY = 50;
inline constexpr int startWindowSide = 512;

// Window place and size from just before the latest switch to full screen; before the first, the
// start-up ones.
extern int savedWindowX;
inline constexpr int savedWindowXAtStart = startWindowX;
extern int savedWindowY;
inline constexpr int savedWindowYAtStart = startWindowY;
extern int savedWindowWidth;
inline constexpr int savedWindowWidthAtStart = startWindowSide;
extern int savedWindowHeight;
inline constexpr int savedWindowHeightAtStart = startWindowSide;
void resetSavedWindowState();

// The key f: saves the window's place and size, then goes full screen.
void enterFullScreen();
// The key w: back to the place and size that f saved.
void restoreWindow();

// The reshape callback: the drawing area's new size, for the viewport and the next layout.
void onReshape(int width, int height);
