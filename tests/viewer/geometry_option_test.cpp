/*
 * Checks that the value after -geometry is rewritten into one full size and place that GLUT can
 * read. The table pairs given values with the text expected back, and repairedArguments runs each
 * through an argv array shaped like the one main gets. The parameterized test puts every row
 * between other arguments, while the two plain tests cover a repeated option and argument lists
 * that must come back unchanged. Results are compared as text, so "+-5" and "-5", which are
 * measured from opposite edges, count as different.
 */
#include "viewer/geometry_option.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shared/named_cases.h"
#include "viewer_fixture.h"

namespace {

// One row of the table. The default screen size lets most rows stop after three strings; only a
// row whose result depends on another screen spells it out.
struct GeometryCase {
  const char* why;
  const char* value;
  const char* repaired;
  // The screen GLUT opens the window on; 1280 by 1024 unless a row says otherwise.
  int screenWidth = 1280, screenHeight = 1024;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GeometryCase; otherwise a failing row is printed as raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* out) {
  *out << c.why << ": " << c.value;
}

// The far-side limits follow from corner = screen + offset - side, held to -32768..32767. For a
// side of 600 on a 1280 wide screen the least offset is -32768 - 1280 + 600 = -33448 and the
// largest 32767 - 1280 + 600 = 32087, written "--32087". On a screen 3840 wide the least becomes
// -36008.
const GeometryCase geometryCases[] = {
    {"a place alone gets the start-up size", "+10+10", "512x512+10+10"},
    {"a size alone gets the start-up place", "300x200", "300x200+50+50"},
    {"a width alone gets the start-up height", "100", "100x512+50+50"},
    {"a height alone gets the start-up width", "x100", "512x100+50+50"},
    {"a leading equals sign is X's own", "=300x200+1+2", "300x200+1+2"},
    {"an upper-case X between the sides", "300X200", "300x200+50+50"},
    {"an x offset alone keeps the start-up y", "+7", "512x512+7+50"},
    {"a value with nothing to read gives the start-up place and size", "abc", "512x512+50+50"},
    {"nothing after the x", "x", "512x512+50+50"},
    {"an empty value", "", "512x512+50+50"},
    {"a value X cannot read whole gives nothing of itself", "300x200+10+20junk", "512x512+50+50"},
    {"a sign alone reads as 0, as X reads it", "+-", "512x512+0+50"},
    {"sides beyond what the libraries serve are cut to the largest they serve", "32767x32767+0+0",
     "16384x16384+0+0"},
    {"the largest side they serve is kept", "16384x16385", "16384x16384+50+50"},
    {"a side of 0 becomes 1", "0x0", "1x1+50+50"},
    {"a negative side becomes 1", "10x-5", "10x1+50+50"},
    {"a side of 2^31 does not wrap to a negative one", "2147483648x600", "16384x600+50+50"},
    {"nor one of three thousand million", "3000000000x600", "16384x600+50+50"},
    {"nor 2^32 - 1, which wraps to -1 as an int", "4294967295x600", "16384x600+50+50"},
    {"nor 2^32, which wraps to 0", "4294967296x600", "16384x600+50+50"},
    {"nor a side of more digits than any integer holds", "99999999999999999999999x5",
     "16384x5+50+50"},
    {"offsets from the right and bottom stay so", "-10-20", "512x512-10-20"},
    {"the right and bottom edges themselves", "200x100-0-0", "200x100-0-0"},
    {"a doubled minus stays a place beyond the far edge", "--5--6", "512x512--5--6"},
    {"negative offsets from the left and top stay so", "+-5+-2", "512x512+-5+-2"},
    {"the largest coordinate the server takes is kept", "+32767+-32768", "512x512+32767+-32768"},
    {"an offset of 2^16 does not wrap to 0", "+65536+65536", "512x512+32767+32767"},
    {"nor one just beyond it to 64", "+65600+65600", "512x512+32767+32767"},
    {"nor the largest int to -1", "+2147483647+2147483647", "512x512+32767+32767"},
    {"the most negative int is held at the least coordinate", "+-5+-2147483648",
     "512x512+-5+-32768"},
    {"an offset of more digits than any integer holds", "+99999999999999999999+-99999999999999",
     "512x512+32767+-32768"},
    // From the far side GLUT puts the corner at screen + offset - side.
    {"far offsets are held where the corner is the least coordinate", "600x600-65536-65536",
     "600x600-33448-33192"},
    {"and where it is the largest", "600x600--65536--65536", "600x600--32087--32343"},
    {"the most negative int from the far side", "--2147483648+0", "512x512--31999+0"},
    {"the largest window's far corner still fits", "16384x16384--60000-0", "16384x16384--47871-0"},
    {"the hold moves with the screen", "600x600-65536-65536", "600x600-36008-34328", 3840, 2160},
};

// Serves TEST_P and TEST_F alike. The TEST_F cases have no row, so they must not call GetParam.
class RepairGeometry : public ViewerFixture<testing::TestWithParam<GeometryCase>> {};
INSTANTIATE_TEST_SUITE_P(GeometryOption, RepairGeometry, testing::ValuesIn(geometryCases),
                         NameFromWhy());

// Takes the strings by value, because argv points into their characters and the call may write
// there.
std::vector<std::string> repairedArguments(std::vector<std::string> arguments,
                                           int screenWidth = 1280, int screenHeight = 1024) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // A null ends the array, as in the argv of main, but is left out of the count passed on.
  argv.push_back(nullptr);
  repairGeometryOption(static_cast<int>(arguments.size()), argv.data(), screenWidth, screenHeight);
  // Read back through argv rather than from arguments, so that a pointer replaced by the call is
  // seen. The closing null is skipped, since a std::string cannot be made from it.
  return std::vector<std::string>(argv.begin(), argv.end() - 1);
}

TEST_P(RepairGeometry, ValueGlutReads) {
  const GeometryCase& c = GetParam();
  // The "40" after the value shows that the arguments behind it keep their place and text.
  EXPECT_EQ(repairedArguments({"prog", "-geometry", c.value, "40"}, c.screenWidth, c.screenHeight),
            (std::vector<std::string>{"prog", "-geometry", c.repaired, "40"}));
  EXPECT_TRUE(glCalls.empty()) << "read without asking X";
}

// The first value's 100x100 leaves no trace: the last one names no size, so both get the start-up
// 512x512.
TEST_F(RepairGeometry, OnlyTheLastGeometryIsReadAndEveryOneBecomesIt) {
  EXPECT_EQ(repairedArguments({"prog", "-geometry", "100x100", "7", "-geometry", "+1+2"}),
            (std::vector<std::string>{"prog", "-geometry", "512x512+1+2", "7", "-geometry",
                                      "512x512+1+2"}));
}

TEST_F(RepairGeometry, ArgumentsWithoutAGeometryValueAreLeftAlone) {
  const std::vector<std::vector<std::string>> cases = {
      {"prog", "200", "3"},
      // The value of -display, as GLUT reads it.
      {"prog", "-display", "-geometry", "200"},
      // GLUT itself says that a value is missing.
      {"prog", "200", "-geometry"},
      // Only the exact option.
      {"prog", "-geom", "10x10", "-Geometry", "10x10", "--geometry", "10x10"},
  };
  for (const auto& arguments : cases) {
    // The last argument differs in every case, so it tells which list failed.
    SCOPED_TRACE(arguments.back());
    EXPECT_EQ(repairedArguments(arguments), arguments);
  }
}

}  // namespace
