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

// 'f' or 'w', the last of those keys since the last frame, or 0. Each costs the X server round
// trips, and a flood of them while no frame was drawn took many seconds to work through before
// Esc; so the last one wins and is carried out as the next frame begins.
extern int windowModePending;
inline constexpr int windowModePendingAtStart = 0;
void resetPendingWindowModeState();
// The keys f and w: carried out by the next frame, or at once while no frame can be drawn.
void askForWindowMode(unsigned char key);
// The full screen or window that keys asked for since the last frame: first thing in every frame.
void runPendingWindowMode();

// The key f: saves the window's place and size, then goes full screen.
void enterFullScreen();
// The key w: back to the place and size that f saved.
void restoreWindow();

// The reshape callback: the drawing area's new size, for the viewport and the next layout.
void onReshape(int width, int height);
