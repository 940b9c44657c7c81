#include "heap_counter.h"

#include <unordered_map>

// viewer_tests links with --wrap for these four, so every call to them from the program's own
// objects lands here and reaches the allocator through the __real_ names.
extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);
}

namespace {

// The size asked for, per block: glibc may hand out a few bytes more than asked, depending on
// which free chunk it reuses, so its usable sizes would not come back to the same sum. The table
// allocates through the C++ library, whose calls are not wrapped, and is never destroyed, since
// blocks are still freed while the process ends. One thread only, like the program.
std::unordered_map<void*, std::size_t>& blocks() {
  static auto* held = new std::unordered_map<void*, std::size_t>;
  return *held;
}
std::size_t bytesHeld = 0;
std::size_t peakHeld = 0;
long grantedBeforeFailure = -1;

void hold(void* block, std::size_t size) {
  if (block == nullptr) return;
  blocks()[block] = size;
  bytesHeld += size;
  if (bytesHeld > peakHeld) peakHeld = bytesHeld;
}

// Counts down to the one allocation that is to fail.
bool failsNow() {
  if (grantedBeforeFailure < 0) return false;
  return grantedBeforeFailure-- == 0;
}

void release(void* block) {
  const auto found = blocks().find(block);
  // Blocks obtained inside shared libraries were never counted.
  if (found == blocks().end()) return;
  bytesHeld -= found->second;
  blocks().erase(found);
}

}  // namespace

extern "C" void* __wrap_malloc(std::size_t size) {
  if (failsNow()) return nullptr;
  void* block = __real_malloc(size);
  hold(block, size);
  return block;
}

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
  if (failsNow()) return nullptr;
  void* block = __real_calloc(count, size);
  // calloc has refused a product that overflows, so count * size is the true size here.
  hold(block, count * size);
  return block;
}

extern "C" void* __wrap_realloc(void* block, std::size_t size) {
  void* moved = __real_realloc(block, size);
  // A failed realloc leaves the old block in place.
  if (moved != nullptr || size == 0) {
    release(block);
    hold(moved, size);
  }
  return moved;
}

extern "C" void __wrap_free(void* block) {
  release(block);
  __real_free(block);
}

std::size_t heapBytesHeld() {
  return bytesHeld;
}

std::size_t heapPeakBytes() {
  return peakHeld;
}

void resetHeapPeak() {
  peakHeld = bytesHeld;
}

void failAllocationAfter(long granted) {
  grantedBeforeFailure = granted;
}
