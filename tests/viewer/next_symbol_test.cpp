/*
 * Checks that a looked-up getpid can be called and agrees with the direct call, and that an
 * undefined name ends the process with a message.
 */
#include "viewer/next_symbol.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(NextSymbol, FindsTheLibrarysDefinition) {
  using GetPid = pid_t (*)();
  const GetPid next = nextSymbol<GetPid>("getpid");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next(), getpid());
}

TEST(NextSymbol, ANameNoLibraryDefinesEndsTheProcessSayingSo) {
  EXPECT_DEATH(nextSymbolAddress("vortelleDefinesNoSuchFunction"),
               "^vortelle: no library after the program defines vortelleDefinesNoSuchFunction ");
}

}  // namespace
