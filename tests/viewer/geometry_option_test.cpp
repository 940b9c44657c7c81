#include "viewer/geometry_option.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shared/named_cases.h"
#include "viewer_fixture.h"
#include "x11_recorder.h"

namespace {

struct GeometryCase {
  const char* why;
  std::vector<std::string> arguments;
  // What X reads from the -geometry value, if it is asked.
  ParsedGeometry read;
  std::vector<std::string> repaired;
};
void PrintTo(const GeometryCase& c, std::ostream* out) {
  *out << c.why;
}

const int xy = geometryX | geometryY, size = geometryWidth | geometryHeight;
const int fromFarSides = geometryXFromRight | geometryYFromBottom;

const GeometryCase geometryCases[] = {
    {"a place alone gets the start-up size",
     {"prog", "-geometry", "+10+10"},
     {xy, 10, 10, 0, 0},
     {"prog", "-geometry", "512x512+10+10"}},
    {"a size alone gets the start-up place",
     {"prog", "-geometry", "300x200", "40"},
     {size, 0, 0, 300, 200},
     {"prog", "-geometry", "300x200+50+50", "40"}},
    {"a width alone gets the start-up height",
     {"prog", "-geometry", "100"},
     {geometryWidth, 0, 0, 100, 0},
     {"prog", "-geometry", "100x512+50+50"}},
    {"a value with nothing to read gives the start-up place and size",
     {"prog", "-geometry", "abc"},
     {0, 0, 0, 0, 0},
     {"prog", "-geometry", "512x512+50+50"}},
    {"sides beyond what the libraries serve are cut to the largest they serve",
     {"prog", "-geometry", "32767x32767+0+0"},
     {xy | size, 0, 0, 32767, 32767},
     {"prog", "-geometry", "16384x16384+0+0"}},
    {"the largest side they serve is kept",
     {"prog", "-geometry", "16384x16385"},
     {size, 0, 0, 16384, 16385},
     {"prog", "-geometry", "16384x16384+50+50"}},
    {"a side of 0 becomes 1",
     {"prog", "-geometry", "0x0"},
     {size, 0, 0, 0, 0},
     {"prog", "-geometry", "1x1+50+50"}},
    {"a side that wrapped negative becomes 1",
     {"prog", "-geometry", "4294967295x3"},
     {size, 0, 0, -1, 3},
     {"prog", "-geometry", "1x3+50+50"}},
    {"offsets from the right and bottom stay so",
     {"prog", "-geometry", "-10-20"},
     {xy | fromFarSides, -10, -20, 0, 0},
     {"prog", "-geometry", "512x512-10-20"}},
    {"the right and bottom edges themselves",
     {"prog", "-geometry", "200x100-0-0"},
     {xy | size | fromFarSides, 0, 0, 200, 100},
     {"prog", "-geometry", "200x100-0-0"}},
    {"a doubled minus stays a place beyond the far edge",
     {"prog", "-geometry", "--5--6"},
     {xy | fromFarSides, 5, 6, 0, 0},
     {"prog", "-geometry", "512x512--5--6"}},
    {"negative offsets from the left and top stay so",
     {"prog", "-geometry", "+-5+-2147483648"},
     {xy, -5, -2147483647 - 1, 0, 0},
     {"prog", "-geometry", "512x512+-5+-2147483648"}},
    {"the most negative offset from the far side",
     {"prog", "-geometry", "--2147483648+0"},
     {xy | geometryXFromRight, -2147483647 - 1, 0, 0, 0},
     {"prog", "-geometry", "512x512-2147483648+0"}},
};

class RepairGeometry : public ViewerFixture<testing::TestWithParam<GeometryCase>> {};
INSTANTIATE_TEST_SUITE_P(GeometryOption, RepairGeometry, testing::ValuesIn(geometryCases),
                         NameFromWhy());

std::vector<std::string> repairedArguments(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  repairGeometryOption(static_cast<int>(arguments.size()), argv.data());
  return std::vector<std::string>(argv.begin(), argv.end() - 1);
}

TEST_P(RepairGeometry, ValueGlutReads) {
  const GeometryCase& c = GetParam();
  geometryAnswers[c.arguments[2]] = c.read;
  EXPECT_EQ(repairedArguments(c.arguments), c.repaired);
  EXPECT_EQ(glCalls, std::vector<std::string>{"parseGeometry(" + c.arguments[2] + ")"});
}

TEST_F(RepairGeometry, OnlyTheLastGeometryIsReadAndEveryOneBecomesIt) {
  geometryAnswers["+1+2"] = {xy, 1, 2, 0, 0};
  EXPECT_EQ(repairedArguments({"prog", "-geometry", "100x100", "7", "-geometry", "+1+2"}),
            (std::vector<std::string>{"prog", "-geometry", "512x512+1+2", "7", "-geometry",
                                      "512x512+1+2"}));
  EXPECT_EQ(glCalls, std::vector<std::string>{"parseGeometry(+1+2)"});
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
    SCOPED_TRACE(arguments.back());
    EXPECT_EQ(repairedArguments(arguments), arguments);
  }
  EXPECT_TRUE(glCalls.empty());
}

}  // namespace
