#pragma once

// Prints the one line that says a scene of these counts cannot be held, with what follows.
void reportStorageRefusal(int wantedClumps, int wantedPoints, const char* consequence);
