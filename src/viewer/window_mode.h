#pragma once

// Where the window opens and how large, unless -geometry says otherwise.
inline constexpr int startWindowX = 50;
inline constexpr int startWindowY = 50;
inline constexpr int startWindowSide = 512;
// The largest window side taken. The X libraries and Mesa's software renderer serve a window of
// 16384 by 16384 (a GiB of pixels); one of 32767 by 32767 ends in an abort in xcb or a crash in
// Mesa, 65535 by 65535 in a crash.
inline constexpr int largestWindowSide = 16384;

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

// true while the window is larger than largestWindowSide on a side, as another client can make it
// where no window manager holds it to its size hints: it is asked back within them, and no frame
// is drawn until it is.
extern bool windowTooLarge;
inline constexpr bool windowTooLargeAtStart = false;
void resetWindowSizeState();

// The reshape callback: the drawing area's new size, for the viewport and the next layout; a
// window too large is asked back to the largest size within the limit instead.
void onReshape(int width, int height);
