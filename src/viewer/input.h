#pragma once

// Drag state: the anchors are pointer position minus the view value they drive, so a drag
// continues from the current view. The one vertical anchor is shared by both drag modes.
extern int dragAnchorX;
inline constexpr int dragAnchorXAtStart = 0;
extern int dragAnchorY;
inline constexpr int dragAnchorYAtStart = 0;
// 1 while a drag changes cameraDistance: from a right press to the next right release.
extern int zoomDrag;
inline constexpr int zoomDragAtStart = 0;
void resetDragState();

// The pointer writes the view and asks for a frame; the keys ask for a layout or a window mode,
// or quit.
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onKeyboard(unsigned char key, int x, int y);
