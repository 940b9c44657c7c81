#pragma once

// View state, degrees and scene units; written only by the input callbacks.
extern int rotationY;
extern int rotationX;
extern int cameraDistance;

// 0 once GLUT has reported the window unmapped, iconified or fully covered, until it reports it
// visible again; while it is 0 no idle callback is installed.
extern int windowVisible;

void onDisplay();
void onReshape(int width, int height);
void onIdle();
void onVisibility(int state);
