#pragma once

// View state, degrees and scene units; written only by the input callbacks.
extern int rotationY;
inline constexpr int rotationYAtStart = 0;
extern int rotationX;
inline constexpr int rotationXAtStart = 0;
extern int cameraDistance;
inline constexpr int cameraDistanceAtStart = -1500;
void resetViewState();

// Draws the scene as it stands, in the view above, and shows it: the whole of a frame's picture.
void drawScene();
