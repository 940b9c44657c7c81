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
  // Mesa allocates and frees hundreds of blocks of 64 to 210 KiB for the vertices of every
  // frame. With glibc's default thresholds the heap gives the freed top back to the kernel and
  // maps it again the next frame, thousands of page faults a frame; a high trim threshold keeps
  // it for the next frame. A fixed mmap threshold above those blocks keeps them in the heap from
  // the first frame on, while the buffers the size of the window, larger still, are mapped apart
  // and go back to the kernel whole, so that resizing does not leave the heap in pieces.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  return runOnLargeStack(runProgram, argc, argv);
}
