#pragma once

// View state, degrees and scene units; written only by the input callbacks.
extern int rotationY;
extern int rotationX;
extern int cameraDistance;

void onDisplay();
void onReshape(int width, int height);
void onIdle();
