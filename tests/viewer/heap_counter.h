#pragma once

#include <cstddef>

// Bytes that the code of this test program holds from the heap at the moment, as it asked for
// them: every malloc, calloc, realloc and free made from it (the scene's storage among them) is
// counted on its way to the C library, whichever allocator serves the process, glibc's,
// AddressSanitizer's or valgrind's. Allocations made inside shared libraries are not seen.
std::size_t heapBytesHeld();

// The most bytesHeld has been since the last resetHeapPeak.
std::size_t heapPeakBytes();
void resetHeapPeak();

// Makes the malloc or calloc that comes after the next `granted` ones fail, as when memory runs
// out, and every one after it succeed again; a negative count fails none.
void failAllocationAfter(long granted);
