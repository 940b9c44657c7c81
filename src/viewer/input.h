#pragma once

#include "viewer/startup.h"

// Drag state: the anchors are pointer position minus the view value they drive, so a drag
// continues from the current view. The one vertical anchor is shared by both drag modes.
extern int dragAnchorX;
inline constexpr int dragAnchorXAtStart = 0;
extern int dragAnchorY;
inline constexpr int dragAnchorYAtStart = 0;
// 1 while a drag changes cameraDistance: from a right press to the next right release.
extern int zoomDrag;
inline constexpr int zoomDragAtStart = 0;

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

// 1 from a key 0 to 9 that asks for a layout until the next frame lays the scene out. A layout
// can take longer than a key's auto-repeat: laid out at every key, a held key would queue many
// seconds of layouts ahead of Esc. So all such keys before a frame give it one layout, of the
// storage the last of them obtained.
extern int layoutPending;
inline constexpr int layoutPendingAtStart = 0;

// The layout that keys asked for since the last frame, in the window size in force now: first
// thing in every frame.
void runPendingLayout();

// 'f' or 'w', the last of those keys since the last frame, or 0. Each costs the X server round
// trips, and a flood of them while no frame was drawn took many seconds to work through before
// Esc; so the last one wins and is carried out as the next frame begins.
extern int windowModePending;
inline constexpr int windowModePendingAtStart = 0;
// The full screen or window that keys asked for since the last frame: first thing in every frame.
void runPendingWindowMode();

void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onKeyboard(unsigned char key, int x, int y);
