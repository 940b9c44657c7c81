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

struct QuotedCase {
  std::string argument;
  const char* shown;
  const char* why;
};
void PrintTo(const QuotedCase& c, std::ostream* out) {
  *out << c.why;
}

const std::string big = "99999999999";
const QuotedCase quotedCases[] = {
    {big, "99999999999", "plain digits as they are"},
    {big + "\nvortelle: ok", "99999999999\\nvortelle: ok", "a newline cannot start a line"},
    {big + "\x1b[2J\a\r\t", "99999999999\\x1b[2J\\x07\\r\\t", "escape sequences and controls"},
    {" \n" + big, " \\n99999999999", "white space before the digits is shown too"},
    {big + "\x7f", "99999999999\\x7f", "delete"},
    {big + "\\\"", "99999999999\\\\\\\"", "the backslash and the quote, so escapes stay readable"},
    {big + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8c\x80",
     "99999999999\xc3\xa9\xe2\x82\xac\xf0\x9f\x8c\x80", "valid UTF-8 as it is"},
    {big + "\xc2\x9b" + "31m", "99999999999\\xc2\\x9b31m",
     "a C1 control, which terminals may act on"},
    {big + "\xff\xc3(\x80", "99999999999\\xff\\xc3(\\x80", "bytes that are not UTF-8"},
    {big + "\xc0\xaf\xed\xa0\x80", "99999999999\\xc0\\xaf\\xed\\xa0\\x80",
     "an overlong slash and a surrogate"},
    {big + "\xf4\x90\x80\x80", "99999999999\\xf4\\x90\\x80\\x80", "beyond U+10FFFF"},
    {big + "\xe2\x82", "99999999999\\xe2\\x82", "a character cut short at the end"},
    {std::string(40, '7'), "7777777777777777777777777777777777777777", "40 bytes fit"},
    {std::string(41, '7'), "7777777777777777777777777777777777777777...", "one more is cut"},
    {std::string(39, '7') + "\xc3\xa9", "777777777777777777777777777777777777777...",
     "a character that does not fit whole is left out, not split"},
    {std::string(37, '7') + "\x1b", "7777777777777777777777777777777777777...",
     "nor is an escape split"},
    {std::string(36, '7') + "\x1b", "777777777777777777777777777777777777\\x1b",
     "an escape that fits"},
};

// The refusal quotes an argument beyond 32 bits, whatever bytes it holds, on one line.
class Refusal : public SceneFixture<testing::TestWithParam<QuotedCase>> {};
INSTANTIATE_TEST_SUITE_P(Quoted, Refusal, testing::ValuesIn(quotedCases), NameFromWhy());

TEST_P(Refusal, ShowsTheArgumentOnOneLine) {
  const QuotedCase& c = GetParam();
  std::vector<char*> argv{const_cast<char*>("prog"), const_cast<char*>(c.argument.c_str())};
  char refusal[256] = "";
  ASSERT_EQ(readCommandLine(2, argv.data(), refusal, sizeof refusal), CommandLineAction::refuse);
  EXPECT_EQ(std::string(refusal), std::string("vortelle: the point count \"") + c.shown +
                                      "\" is outside the range of a 32-bit integer "
                                      "(-2147483648 to 2147483647)");
}

}  // namespace
