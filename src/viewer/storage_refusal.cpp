#include "viewer/storage_refusal.h"

#include <cstdio>

void reportStorageRefusal(int wantedClumps, int wantedPoints, const char* consequence) {
  // Only counts that need storage are refused, so there is always at least one clump.
  const char* clumpWord = wantedClumps == 1 ? "clump" : "clumps";
  if (wantedPoints <= 0) {
    std::fprintf(stderr, "vortelle: cannot obtain storage for %d %s with no points; %s\n",
                 wantedClumps, clumpWord, consequence);
    return;
  }
  std::fprintf(stderr, "vortelle: cannot obtain storage for %d %s of %d %s%s; %s\n", wantedClumps,
               clumpWord, wantedPoints, wantedPoints == 1 ? "point" : "points",
               wantedClumps == 1 ? "" : " each", consequence);
}
