#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "viewer/stack_limits.h"
#include "viewer/standard_descriptors.h"
#include "viewer/startup.h"

int main(int argc, char** argv) {
  // Before anything opens a file or a connection in the place of a closed standard descriptor.
  if (!openClosedStandardDescriptors()) {
    // Said where standard error is open; a write to a closed one only fails.
    std::fputs("vortelle: cannot open /dev/null in the place of a closed standard descriptor\n",
               stderr);
    return EXIT_FAILURE;
  }
  keepThreadStacksLarge();
  // Mesa allocates and frees blocks of up to about 210 KiB for every frame's vertices: a fixed
  // mmap threshold above them keeps them in the heap, and a high trim threshold keeps the heap's
  // freed top for the next frame instead of faulting it in again. Buffers the size of the window
  // are larger still, mapped apart and given back whole, so resizing leaves no pieces.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  return runOnLargeStack(runProgram, argc, argv);
}
