#pragma once

// Opens /dev/null, for reading and writing, on each of descriptors 0, 1 and 2 that the process
// was started with closed. Until then the next file or connection opened takes the lowest free
// number: the X connection opened as descriptor 2 would receive every message meant for standard
// error. False when /dev/null cannot be opened in the place of a closed one.
bool openClosedStandardDescriptors();

// Says so in one line on standard error when the process holds as many descriptors as its limit
// allows: the libraries then fail to open a connection or a driver and name only that.
void reportIfNoDescriptorFree();
