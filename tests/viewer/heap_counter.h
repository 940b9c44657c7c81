#pragma once

#include <cstddef>

// Bytes that the code of this test program holds from the heap at the moment, as it asked for
// them: every malloc, calloc, realloc and free made from it (the scene's storage among them) is
// counted on its way to the C library, whichever allocator serves the process, glibc's,
// AddressSanitizer's or valgrind's. Allocations made inside shared libraries are not seen.
std::size_t heapBytesHeld();
