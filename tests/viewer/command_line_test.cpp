#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scene/body.h"
#include "shared/named_cases.h"
#include "shared/scene_test.h"

namespace {

struct Case {
  std::vector<std::string> arguments;
  CommandLineAction action;
  int points, clumps;
  const char* why;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.why;
}

const Case cases[] = {
    {{}, CommandLineAction::run, 500, 8, "no arguments keep the start values"},
    {{"200"}, CommandLineAction::run, 200, 8, "points alone"},
    {{"200", "3"}, CommandLineAction::run, 200, 3, "points and clumps"},
    {{"-h"}, CommandLineAction::usage, 500, 8, "help alone"},
    {{"-h", "3"}, CommandLineAction::run, 500, 3, "no help test with two arguments"},
    {{"-H"}, CommandLineAction::run, 500, 8, "help is case-sensitive and not a number"},
    {{"--h"}, CommandLineAction::run, 500, 8, "nothing may precede -h"},
    {{"abc"}, CommandLineAction::run, 500, 8, "no digit leaves the count"},
    {{"12abc", "2x"}, CommandLineAction::run, 12, 2, "digits up to the first other character"},
    {{"1", "2", "3"}, CommandLineAction::run, 500, 8, "surplus arguments are all ignored"},
    {{"0"}, CommandLineAction::run, 0, 8, "zero is taken as it is"},
    {{"-5", "4"}, CommandLineAction::run, -5, 4, "negative is taken as it is"},
    {{"200", "0"}, CommandLineAction::run, 200, 0, "no clumps"},
    {{"  +7", "\t-0"}, CommandLineAction::run, 7, 0, "white space and signs"},
    {{"", "- 3"}, CommandLineAction::run, 500, 8, "empty, and a sign without digits"},
    {{"2147483647", "-2147483648"},
     CommandLineAction::run,
     2147483647,
     -2147483648,
     "the limits of 32 bits"},
    {{"2147483648"}, CommandLineAction::refuse, 500, 8, "one past the top"},
    {{"7", "-2147483649"}, CommandLineAction::refuse, 7, 8, "one past the bottom"},
    {{"-21474836480"}, CommandLineAction::refuse, 500, 8, "digits after a magnitude of 2^31"},
    {{"000000000000000000000000012", "-0000000000003"},
     CommandLineAction::run,
     12,
     -3,
     "leading zeros are no overflow"},
    {{"5", "-99999999999999999999"}, CommandLineAction::refuse, 5, 8, "far below the bottom"},
};

// One row of the table per test, each from the counts the process starts with.
class CommandLine : public SceneFixture<testing::TestWithParam<Case>> {};
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(cases), NameFromWhy());

TEST_P(CommandLine, ActionAndCounts) {
  const Case& c = GetParam();
  std::vector<char*> argv{const_cast<char*>("prog")};
  for (const std::string& argument : c.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  char refusal[256] = "";
  EXPECT_EQ(readCommandLine(static_cast<int>(argv.size()), argv.data(), refusal, sizeof refusal),
            c.action);
  EXPECT_EQ(pointsPerClump, c.points);
  EXPECT_EQ(clumpCount, c.clumps);
  if (c.action == CommandLineAction::refuse) {
    EXPECT_NE(std::string(refusal).find("outside the range of a 32-bit integer"), std::string::npos)
        << refusal;
  }
}

}  // namespace
