#pragma once

// A small stack limit (prlimit --stack=32768) overflows the GL driver's shader compiler, on the
// main thread and on the driver's own, whose stacks glibc sizes from the limit.

// Before anything starts a thread: the default stack of a new thread becomes at least the 8 MiB
// that the usual limit gives, and the soft limit is raised as far towards it as the hard limit
// allows.
void keepThreadStacksLarge();

// Runs entry(argc, argv) on the main thread and returns what it returns; where the stack limit
// is still below 8 MiB, on a stack of 8 MiB of its own, which the limit does not bound.
int runOnLargeStack(int (*entry)(int, char**), int argc, char** argv);
