#pragma once

// The program's icon as window managers take it from the window (_NET_WM_ICON): for each size its
// width, its height and then its pixels row by row as 0xAARRGGBB, one to an unsigned long. The
// pixels are those of the installed PNGs, generated from them (scripts/render-icons).
extern const unsigned long windowIcon[];
extern const int windowIconLength;
