#include "viewer/stack_limits.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

static constexpr std::size_t usualStack = std::size_t{8} << 20;

void keepThreadStacksLarge() {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur < usualStack) {
    limit.rlim_cur = std::min<rlim_t>(usualStack, limit.rlim_max);
    setrlimit(RLIMIT_STACK, &limit);
  }
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) != 0) return;
  std::size_t size = 0;
  if (pthread_attr_getstacksize(&attributes, &size) == 0 && size < usualStack &&
      pthread_attr_setstacksize(&attributes, usualStack) == 0) {
    pthread_setattr_default_np(&attributes);
  }
  pthread_attr_destroy(&attributes);
}

// makecontext passes only ints: the call and its result go through these, set just before the
// switch.
static int (*switchedEntry)(int, char**) = nullptr;
static int switchedArgc = 0;
static char** switchedArgv = nullptr;
static int switchedResult = 0;

static void runSwitchedEntry() {
  switchedResult = switchedEntry(switchedArgc, switchedArgv);
}

int runOnLargeStack(int (*entry)(int, char**), int argc, char** argv) {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur >= usualStack) {
    return entry(argc, argv);
  }
  // A page below it that nothing may touch turns an overflow into a fault, as at the limit.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* const region = mmap(nullptr, usualStack + page, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  ucontext_t mainContext, largeContext;
  if (region == MAP_FAILED || mprotect(region, page, PROT_NONE) != 0 ||
      getcontext(&largeContext) != 0) {
    return entry(argc, argv);
  }
  largeContext.uc_stack.ss_sp = static_cast<char*>(region) + page;
  largeContext.uc_stack.ss_size = usualStack;
  largeContext.uc_link = &mainContext;
  makecontext(&largeContext, runSwitchedEntry, 0);
  switchedEntry = entry;
  switchedArgc = argc;
  switchedArgv = argv;
  if (swapcontext(&mainContext, &largeContext) != 0) return entry(argc, argv);
  munmap(region, usualStack + page);
  return switchedResult;
}
