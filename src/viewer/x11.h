#pragma once

// The few things the viewer asks of the X server beyond GLUT, for the window of the current GL
// context. No X types here, so the rest of the viewer and its tests need no Xlib headers.

// Refresh rate of the display.
// Hz of the mode shown on the monitor that holds the window's centre, or the highest rate of the
// active monitors if none holds it; 0 where the server reports none.
double displayRefreshRate();
