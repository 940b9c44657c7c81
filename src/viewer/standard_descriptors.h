#pragma once

// Opens /dev/null, for reading and writing, on each of descriptors 0, 1 and 2 that the process
// was started with closed. Until then the next file or connection opened takes the lowest free
// number: the X connection opened as descriptor 2 would receive every message meant for standard
// error. False when /dev/null cannot be opened in the place of a closed one.
bool openClosedStandardDescriptors();
