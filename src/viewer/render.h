#pragma once

// View state, degrees and scene units; written only by the input callbacks.
extern int rotationY;
inline constexpr int rotationYAtStart = 0;
extern int rotationX;
inline constexpr int rotationXAtStart = 0;
extern int cameraDistance;
inline constexpr int cameraDistanceAtStart = -1500;

// 0 once GLUT has reported the window unmapped, iconified or fully covered, until it reports it
// visible again; while it is 0 no idle callback is installed.
extern int windowVisible;
inline constexpr int windowVisibleAtStart = 1;

void onDisplay();
void onReshape(int width, int height);
void onIdle();
void onVisibility(int state);
