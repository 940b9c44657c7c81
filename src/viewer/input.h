#pragma once

// Drag state: the anchors are pointer position minus the view value they drive, so a drag
// continues from the current view. The one vertical anchor is shared by both drag modes.
extern int dragAnchorX;
extern int dragAnchorY;
// 1 while a drag changes cameraDistance: from a right press to the next right release.
extern int zoomDrag;

// Window place and size from just before the latest switch to full screen.
extern int savedWindowX;
extern int savedWindowY;
extern int savedWindowWidth;
extern int savedWindowHeight;

void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onKeyboard(unsigned char key, int x, int y);
