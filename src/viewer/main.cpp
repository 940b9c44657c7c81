#include <malloc.h>

#include "viewer/startup.h"

int main(int argc, char** argv) {
  // Mesa allocates and frees buffers of several MiB for the vertices of every frame. With
  // glibc's default thresholds the heap gives them back to the kernel and maps them again each
  // time, thousands of page faults a frame; fixed high thresholds keep them in the heap
  // for the next frame. 32 MiB is the largest mmap threshold glibc takes on 64-bit machines.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  return runProgram(argc, argv);
}
