#include "viewer/stack_limits.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>

namespace {

constexpr std::size_t usual = std::size_t{8} << 20;

std::size_t stackOfANewThread() {
  pthread_t thread;
  std::size_t size = 0;
  pthread_create(
      &thread, nullptr,
      [](void* found) -> void* {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, static_cast<std::size_t*>(found));
        pthread_attr_destroy(&attributes);
        return nullptr;
      },
      &size);
  pthread_join(thread, nullptr);
  return size;
}

struct Case {
  rlim_t soft, hard;
  rlim_t softAfter;
  const char* why;
};

// Run in a child: the limits and the thread default are the whole process's.
[[noreturn]] void startUnder(const Case& c) {
  const rlimit limit{c.soft, c.hard};
  setrlimit(RLIMIT_STACK, &limit);
  // glibc read the limit at start-up: a process started under this one had this default.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, c.soft < usual ? 32768 : c.soft);
  pthread_setattr_default_np(&attributes);
  pthread_attr_destroy(&attributes);
  keepThreadStacksLarge();
  rlimit after{};
  getrlimit(RLIMIT_STACK, &after);
  const std::size_t stack = stackOfANewThread();
  std::exit(after.rlim_cur == c.softAfter && stack >= usual ? 0 : 1);
}

TEST(StackLimits, ASmallLimitStillGivesNewThreadsTheUsualStack) {
  const Case cases[] = {
      {32768, 32768, 32768, "prlimit --stack=32768: the main thread keeps the hard limit"},
      {20000, RLIM_INFINITY, usual, "a small soft limit under no hard one is raised"},
      {32768, 1 << 20, 1 << 20, "as far as the hard limit allows"},
      {16 << 20, RLIM_INFINITY, 16 << 20, "a larger limit is left as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EXIT(startUnder(c), testing::ExitedWithCode(0), "");
  }
}

// About a MiB of stack in frames of 4 KiB.
int deep(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return depth == 0 ? 7 : deep(depth - 1) + frame[0] - static_cast<char>(depth);
}

int deepEntry(int argc, char** argv) {
  return argc == 2 && argv[1][0] == 'x' ? deep(256) : 1;
}

[[noreturn]] void runDeepUnder(rlim_t hard) {
  const rlimit limit{hard, hard};
  setrlimit(RLIMIT_STACK, &limit);
  char name[] = "prog", argument[] = "x";
  char* argv[] = {name, argument, nullptr};
  std::exit(runOnLargeStack(deepEntry, 2, argv));
}

TEST(StackLimits, TheProgramRunsOnAStackOfItsOwnWhereTheLimitIsSmall) {
  // A MiB of frames past a hard limit of 32 KiB: the limit would fault, the stack of its own not.
  EXPECT_EXIT(runDeepUnder(32768), testing::ExitedWithCode(7), "");
  // Where the limit is the usual, the entry runs on the stack it was called on.
  EXPECT_EXIT(runDeepUnder(8 << 20), testing::ExitedWithCode(7), "");
}

}  // namespace
