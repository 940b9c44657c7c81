#pragma once

// true from a key 0 to 9 that asks for a layout until the next frame lays the scene out. A layout
// can take longer than a key's auto-repeat: laid out at every key, a held key would queue many
// seconds of layouts ahead of Esc. So all such keys before a frame give it one layout, of the
// storage the last of them obtained.
extern bool layoutPending;
inline constexpr bool layoutPendingAtStart = false;
void resetFrameState();

// The layout that keys asked for since the last frame, in the window size in force now: first
// thing in every frame.
void runPendingLayout();

// One frame, when one is due: the pending layout, one tick of the scene, the picture.
void onDisplay();
