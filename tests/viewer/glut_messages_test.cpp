#include "viewer/glut_messages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <string>

#include "viewer_fixture.h"

namespace {

std::string line(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string shown = glutMessageLine(format, arguments);
  va_end(arguments);
  return shown;
}

[[noreturn]] void error(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  onGlutError(format, arguments);
}

class GlutMessages : public ViewerTest {};

TEST_F(GlutMessages, NameTheProgramAndTheDisplayEscapedOnOneLine) {
  EXPECT_EQ(line("failed to open display '%s'", "unix/\x1b]0;pwned\a:3"),
            "freeglut (vortelle): failed to open display 'unix/\\x1b]0;pwned\\x07:3'\n");
  nameProgramInGlutMessages("/usr/games/\x1b[2J\ntoy");
  EXPECT_EQ(line("%d frames in %.2f seconds", 60, 1.0),
            "freeglut (/usr/games/\\x1b[2J\\ntoy): 60 frames in 1.00 seconds\n");
  EXPECT_EQ(line("%s", ""), "freeglut (/usr/games/\\x1b[2J\\ntoy): \n");
  // Longer than any buffer of a fixed size would be.
  const std::string long_name(5000, 'x');
  EXPECT_EQ(line("display '%s'", long_name.c_str()),
            "freeglut (/usr/games/\\x1b[2J\\ntoy): display '" + long_name + "'\n");
}

TEST_F(GlutMessages, AnErrorEndsWithStatusOneAndSaysWhenNoDescriptorIsFree) {
  EXPECT_EXIT(error("Unable to create OpenGL %s context", "1.0"), testing::ExitedWithCode(1),
              "^freeglut \\(vortelle\\): Unable to create OpenGL 1.0 context\n$");
  EXPECT_EXIT(
      {
        // Every descriptor the limit allows taken, as the libraries leave it when they fail.
        while (fcntl(2, F_DUPFD, 0) != -1) {
        }
        error("FBConfig with necessary capabilities not found");
      },
      testing::ExitedWithCode(1),
      "^freeglut \\(vortelle\\): FBConfig with necessary capabilities not found\n"
      "vortelle: no file descriptor is free: the process may hold at most [0-9]+ \\(ulimit "
      "-n\\)\n$");
}

}  // namespace
