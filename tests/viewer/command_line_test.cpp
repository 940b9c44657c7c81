/*
 * Checks how arguments become the scene's counts and how untrusted text is quoted in messages. One
 * table runs argument lists through readCommandLine and compares the action and both global
 * counts; a second compares the whole refusal text for awkward bytes; a third encodes single code
 * points as UTF-8 and looks for either their escape or their raw bytes. The last test puts program
 * names through usageLine, which escapes alike but does not shorten. The parameterised tests use
 * SceneFixture because readCommandLine writes process-wide counts, which must be back at their
 * start values for the next row.
 */
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "shared/named_cases.h"
#include "shared/scene_test.h"

namespace {

struct Case {
  // The arguments after the program name, which the test itself puts in front.
  std::vector<std::string> arguments;
  CommandLineAction action;
  // The counts expected after the call, also after a refusal. Arguments take effect one by one:
  // "7" followed by "-2147483649" is refused, yet leaves 7 points and the starting 8 clumps.
  int points, clumps;
  const char* why;
};
// gtest finds this overload by argument-dependent lookup and prints the reason as the parameter's
// description, in place of its default rendering of the struct.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.why;
}

// An argument without leading digits leaves its count alone, which is why "-h" followed by 3 keeps
// 500 points: with two arguments it is read as a number. The overflow rows sit on both sides of
// each limit. "-21474836480" begins with the ten digits of the lowest accepted value, so it checks
// that one more digit after a magnitude of 2^31 is noticed.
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
// The test names come from why, so within a table each reason must still be unique once its
// punctuation has become underscores; gtest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(cases), NameFromWhy());

TEST_P(CommandLine, ActionAndCounts) {
  const Case& c = GetParam();
  // The pointers borrow the row's strings, which outlive the call. The casts only satisfy argv's
  // type: the strings are const, so nothing may be written through them.
  std::vector<char*> argv{const_cast<char*>("prog")};
  for (const std::string& argument : c.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  char refusal[256] = "";
  // The count passed includes the program name, so a row with two arguments passes 3.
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
  // The text expected between the quotes of the refusal, including the three dots when the
  // argument is cut.
  const char* shown;
  const char* why;
};
void PrintTo(const QuotedCase& c, std::ostream* out) {
  *out << c.why;
}

// Eleven digits, beyond 2147483647, so a row that starts with them is refused whatever bytes
// follow. It has to be defined above the table, whose initialisation copies it.
const std::string big = "99999999999";
// The cut counts bytes as shown, after escaping, and leaves the dots out of the 40. A \x1b takes
// four, so it fits after 36 digits (36 + 4 = 40) but not after 37. The ten bytes of \U000e0001 fit
// after 30 digits and not after 31. Some literals are split after a hex escape because the escape
// would otherwise take in the hex digits that follow, as in "\x9b" before "31m".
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
    {big + "\xe2\x80\xae" + "txt.exe", "99999999999\\u202etxt.exe",
     "a right-to-left override cannot turn the line round"},
    {big + "\xe2\x80\xa8" + "vortelle: ok", "99999999999\\u2028vortelle: ok",
     "nor can a line separator start a line"},
    {std::string(30, '7') + "\xf3\xa0\x80\x81", "777777777777777777777777777777\\U000e0001",
     "beyond U+FFFF the escape takes eight digits, and fits"},
    {std::string(31, '7') + "\xf3\xa0\x80\x81", "7777777777777777777777777777777...",
     "and is not split either"},
};

// The refusal quotes an argument beyond 32 bits, whatever bytes it holds, on one line.
class Refusal : public SceneFixture<testing::TestWithParam<QuotedCase>> {};
INSTANTIATE_TEST_SUITE_P(Quoted, Refusal, testing::ValuesIn(quotedCases), NameFromWhy());

TEST_P(Refusal, ShowsTheArgumentOnOneLine) {
  const QuotedCase& c = GetParam();
  std::vector<char*> argv{const_cast<char*>("prog"), const_cast<char*>(c.argument.c_str())};
  char refusal[256] = "";
  // A single argument is the point count, which the expected message names. The assertion stops
  // the test here on any other action, as there would be no refusal to compare.
  ASSERT_EQ(readCommandLine(2, argv.data(), refusal, sizeof refusal), CommandLineAction::refuse);
  // The whole message is compared, so a stray raw byte or line break anywhere in it fails. Even
  // with 40 quoted bytes and the dots it stays well below the 256 of the buffer.
  EXPECT_EQ(std::string(refusal), std::string("vortelle: the point count \"") + c.shown +
                                      "\" is outside the range of a 32-bit integer "
                                      "(-2147483648 to 2147483647)");
}

// The characters that are escaped as \\u or \\U against their neighbours that are not: the ends of
// every range of Unicode's format characters and its line and paragraph separators.
TEST(Refusal, EscapesInvisibleFormatCharactersAndSeparatorsOnly) {
  struct EscapeCase {
    // Must be 0x80 or more, since the encoder below has no one-byte form.
    char32_t codePoint;
    bool escaped;
    const char* why;
  };
  const EscapeCase escapeCases[] = {
      {0x00a0, false, "no-break space, a space with a width"},
      {0x00ad, true, "soft hyphen"},
      {0x00ae, false, "a sign beside it"},
      {0x05ff, false, "before the Arabic number signs"},
      {0x0600, true, "Arabic number sign"},
      {0x0605, true, "Arabic number mark above"},
      {0x0606, false, "an Arabic sign after them"},
      {0x061c, true, "Arabic letter mark"},
      {0x06dd, true, "Arabic end of ayah"},
      {0x070f, true, "Syriac abbreviation mark"},
      {0x0890, true, "Arabic pound mark above"},
      {0x0891, true, "Arabic piastre mark above"},
      {0x08e2, true, "Arabic disputed end of ayah"},
      {0x08e3, false, "a combining mark after it"},
      {0x180e, true, "Mongolian vowel separator"},
      {0x180f, false, "a variation selector after it"},
      {0x200a, false, "hair space, a space with a width"},
      {0x200b, true, "zero-width space"},
      {0x200f, true, "right-to-left mark"},
      {0x2010, false, "hyphen"},
      {0x2027, false, "hyphenation point"},
      {0x2028, true, "line separator"},
      {0x2029, true, "paragraph separator"},
      {0x202a, true, "left-to-right embedding"},
      {0x202e, true, "right-to-left override"},
      {0x202f, false, "narrow no-break space"},
      {0x205f, false, "medium mathematical space"},
      {0x2060, true, "word joiner"},
      {0x2064, true, "invisible plus"},
      {0x2066, true, "left-to-right isolate"},
      {0x2069, true, "pop directional isolate"},
      {0x206f, true, "nominal digit shapes"},
      {0x2070, false, "superscript zero"},
      {0xfeff, true, "zero-width no-break space"},
      {0xfff8, false, "before the interlinear annotation"},
      {0xfff9, true, "interlinear annotation anchor"},
      {0xfffb, true, "interlinear annotation terminator"},
      {0xfffc, false, "object replacement character"},
      {0x110bd, true, "Kaithi number sign"},
      {0x110cd, true, "Kaithi number sign above"},
      {0x1342f, false, "an Egyptian hieroglyph"},
      {0x13430, true, "Egyptian hieroglyph vertical joiner"},
      {0x1343f, true, "Egyptian hieroglyph end walled enclosure"},
      {0x13440, false, "a hieroglyph mark after the controls"},
      {0x1bca0, true, "shorthand format letter overlap"},
      {0x1bca3, true, "shorthand format up step"},
      {0x1d172, false, "a musical symbol"},
      {0x1d173, true, "musical symbol begin beam"},
      {0x1d17a, true, "musical symbol end phrase"},
      {0x1d17b, false, "a combining musical mark"},
      {0xe0001, true, "language tag"},
      {0xe0020, true, "tag space"},
      {0xe007f, true, "cancel tag"},
      {0xe0100, false, "a variation selector beyond the tags"},
  };
  for (const EscapeCase& c : escapeCases) {
    SCOPED_TRACE(c.why);
    std::string utf8;
    // Two bytes: 0x00ad gives 0xc0 | 2 and 0x80 | 0x2d, that is c2 ad. The shifts bind tighter
    // than the bitwise operators, so they need no parentheses of their own.
    if (c.codePoint < 0x800) {
      utf8 = {static_cast<char>(0xc0 | c.codePoint >> 6),
              static_cast<char>(0x80 | (c.codePoint & 0x3f))};
    } else if (c.codePoint < 0x10000) {
      // Three bytes: 0x202e gives e2 80 ae, the bytes the table above uses for the right-to-left
      // override.
      utf8 = {static_cast<char>(0xe0 | c.codePoint >> 12),
              static_cast<char>(0x80 | (c.codePoint >> 6 & 0x3f)),
              static_cast<char>(0x80 | (c.codePoint & 0x3f))};
    } else {
      // Four bytes: 0xe0001 gives f3 a0 80 81.
      utf8 = {static_cast<char>(0xf0 | c.codePoint >> 18),
              static_cast<char>(0x80 | (c.codePoint >> 12 & 0x3f)),
              static_cast<char>(0x80 | (c.codePoint >> 6 & 0x3f)),
              static_cast<char>(0x80 | (c.codePoint & 0x3f))};
    }
    // The longest escape is ten characters, \U and eight digits, plus the terminator.
    char name[16];
    std::snprintf(name, sizeof name, c.codePoint > 0xffff ? "\\U%08x" : "\\u%04x",
                  static_cast<unsigned>(c.codePoint));
    // Eleven digits and at most ten bytes of escape stay under the 40-byte cut, so the character
    // is shown whole in either form.
    std::string argument = "99999999999" + utf8;
    std::vector<char*> argv{const_cast<char*>("prog"), argument.data()};
    char refusal[256] = "";
    ASSERT_EQ(readCommandLine(2, argv.data(), refusal, sizeof refusal), CommandLineAction::refuse);
    // Including both quotes pins the character's exact form: an escaped one must not also appear
    // raw, and one that is not escaped must arrive with its bytes unchanged.
    const std::string quoted = std::string("\"99999999999") + (c.escaped ? name : utf8) + "\"";
    EXPECT_NE(std::string(refusal).find(quoted), std::string::npos) << refusal;
  }
}

TEST(Usage, ShowsTheProgramNameAsARefusalQuotesAnArgument) {
  struct UsageCase {
    std::string name, shown;
    const char* why;
  };
  // The 300-byte name goes far past the 40 bytes at which a refusal cuts its argument, and must
  // come back without dots. The override is again a separate literal, because a, b and c are hex
  // digits and would join the escape before them.
  const UsageCase usageCases[] = {
      {"vortelle", "vortelle", "an ordinary name as it is"},
      {"/usr/games/vortelle", "/usr/games/vortelle", "a path as it is"},
      {"./caf\xc3\xa9", "./caf\xc3\xa9", "valid UTF-8 as it is"},
      {"\x1b]2;TITLE\a\x1b[2J", "\\x1b]2;TITLE\\x07\\x1b[2J",
       "escape sequences cannot set the title or clear the screen"},
      {"two\nlines", "two\\nlines", "a newline cannot split the line"},
      {std::string("\xe2\x80\xae") + "abc", "\\u202eabc",
       "nor can a right-to-left override turn it round"},
      {"a\\b\"c", "a\\\\b\\\"c", "the backslash and the quote, so escapes stay readable"},
      {std::string(300, 'v'), std::string(300, 'v'), "a long name is shown whole"},
  };
  for (const UsageCase& c : usageCases) {
    SCOPED_TRACE(c.why);
    // Comparing the full string also shows that the only raw newline is the one ending the line:
    // "two\nlines" must come out with a backslash and an n.
    EXPECT_EQ(usageLine(c.name.c_str()), c.shown + " [points] [clumps]\n");
  }
}

}  // namespace
