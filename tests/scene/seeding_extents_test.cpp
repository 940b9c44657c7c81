// Which extents a window is laid out in: its own wherever the seeding is within the budget, and
// elsewhere the least raise of the smaller extent that is.
#include "scene/seeding_extents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "scene/random.h"
#include "scene/seeding.h"
#include "scene/seeding_acceptance.h"
#include "scene/seeding_passes.h"
#include "shared/scene_fixture.h"
#include "shared/scene_test.h"

namespace {

class SeedingExtents : public SceneTest {};

const int defaultClumps = 8, defaultPoints = 500;

// Whether a layout of these counts at these extents is expected to take at most the budget more
// attempts than in a square window of the window's larger extent, from the exact counts.
bool withinBudget(int width, int height, double squareAttempts, int clumpTotal, int pointsEach) {
  const double points = static_cast<double>(clumpTotal) * pointsEach;
  return points * (expectedAttemptsPerPoint(width, height) - squareAttempts) <=
         seedingAttemptBudget;
}

double squareAttempts(int larger) {
  return expectedAttemptsPerPoint(larger, larger);
}

struct Window {
  int windowWidth, windowHeight, clumpTotal, pointsEach;
  const char* why;
};

TEST_F(SeedingExtents, OwnExtentsWhereverWithinTheBudget) {
  struct Case {
    int windowWidth, windowHeight, clumpTotal, pointsEach, width, height;
    const char* why;
  };
  const Case cases[] = {
      {512, 512, 8, 500, 512, 512, "the start-up window"},
      {1920, 1080, 9, 100000, 1920, 1080, "a wide screen"},
      {1920, 1080, 9, 1000000, 1920, 1080,
       "a wide screen at a million a clump: 450 million attempts more than square"},
      {1920, 200, 8, 500, 1920, 200, "9.6 times as wide: about 8 million attempts"},
      {1920, 60, 8, 500, 1920, 60, "about 77 million"},
      {1920, 18, 8, 500, 1920, 18,
       "the narrowest strip 1920 wide that keeps its own at the defaults"},
      {8, 1920, 9, 20000, 8, 1920, "a column costs the ratio, not its square"},
      {1920, 11, 8, 0, 1920, 11, "no points, no attempts"},
      {1920, 11, 0, 500, 1920, 11, "no clumps"},
      {1920, 11, -3, 500, 1920, 11, "a negative count"},
      {300000, 300000, 9, 2000000000, 300000, 300000, "a square, whatever the counts"},
      {512, 4, 8, 500, 512, 512, "a height below 6 has a radius of 0"},
      {1, 1, 9, 100000, 512, 512, "so has 1 by 1"},
      {0, 0, 8, 500, 512, 512, "no drawing area"},
      {-3, 700, 8, 500, 512, 700, "a negative width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    int width = 0, height = 0;
    seedingExtents(c.windowWidth, c.windowHeight, c.clumpTotal, c.pointsEach, width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

// The extents chosen for the window: only the smaller one moves, upwards and at most to the
// larger, just as far as the budget needs.
void expectLeastRaiseWithinBudget(const Window& c) {
  int width = 0, height = 0;
  seedingExtents(c.windowWidth, c.windowHeight, c.clumpTotal, c.pointsEach, width, height);
  const bool wide = c.windowWidth > c.windowHeight;
  const int larger = wide ? c.windowWidth : c.windowHeight;
  const int own = wide ? c.windowHeight : c.windowWidth;
  const int raised = wide ? height : width;
  const double square = squareAttempts(larger);
  EXPECT_EQ(wide ? width : height, larger);
  EXPECT_GT(raised, own);
  EXPECT_LE(raised, larger);
  EXPECT_TRUE(wide ? withinBudget(width, raised, square, c.clumpTotal, c.pointsEach)
                   : withinBudget(raised, height, square, c.clumpTotal, c.pointsEach));
  // No smaller raise would do: the one just below, and a spread of those between. Every one
  // would take minutes in the widest of these windows.
  std::vector<int> less = {raised - 1};
  for (int step = 1; step <= 8; ++step) less.push_back(own + (raised - 1 - own) * step / 9);
  for (const int extent : less) {
    SCOPED_TRACE(extent);
    EXPECT_FALSE(wide ? withinBudget(width, extent, square, c.clumpTotal, c.pointsEach)
                      : withinBudget(extent, height, square, c.clumpTotal, c.pointsEach));
  }
}

TEST_F(SeedingExtents, WindowsBeyondTheBudgetAreRaisedOnlyAsFarAsItNeeds) {
  const Window cases[] = {
      {1920, 11, 9, 100000, "a strip: 9 clumps of 100,000 would take 510 billion attempts"},
      {11, 1920, 9, 100000, "a column: 3.1 billion"},
      {1920, 11, defaultClumps, defaultPoints, "a strip at the defaults: 2.3 billion"},
      {1920, 6, defaultClumps, defaultPoints, "the thinnest strip at the defaults"},
      {4000, 30, 9, 100000, "a wider strip"},
      {1920, 200, 9, 300000, "a wide window with many points: 4.5 s where a square takes 0.3 s"},
      {1920, 240, 9, 300000, "no thinner than 8 to 1, but 3.8 billion attempts"},
      {1000, 6, 9, 300000, "a thin strip with many points"},
      {1920, 200, 9, 1000000, "a million a clump"},
      {1920, 1080, 9, 20000000, "a wide screen at counts that need nearly a square"},
      {6, 32767, 9, 100000, "the tallest column X allows"},
  };
  for (const Window& c : cases) {
    SCOPED_TRACE(c.why);
    expectLeastRaiseWithinBudget(c);
  }
}

TEST_F(SeedingExtents, DefaultsKeepTheirExtentsWhereverTheyAreWithinTheBudget) {
  // The extents of the defaults under the earlier budget of 1.5 billion attempts in all, which
  // only windows thinner than 8 to 1 obeyed: where they are within today's budget they stay;
  // elsewhere they are raised as far as it needs.
  struct Case {
    int windowWidth, windowHeight, width, height;
  };
  const Case cases[] = {
      {1920, 200, 1920, 200}, {1920, 24, 1920, 24}, {1920, 18, 1920, 18}, {1920, 23, 1920, 23},
      {1920, 7, 1920, 12},    {1920, 6, 1920, 6},   {2560, 19, 2560, 19}, {3840, 7, 3840, 24},
      {6, 1920, 6, 1920},     {1000, 6, 1000, 6},   {1000, 10, 1000, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << " by " << c.windowHeight);
    const int larger = std::max(c.windowWidth, c.windowHeight);
    if (withinBudget(c.width, c.height, squareAttempts(larger), defaultClumps, defaultPoints)) {
      int width = 0, height = 0;
      seedingExtents(c.windowWidth, c.windowHeight, defaultClumps, defaultPoints, width, height);
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    } else {
      expectLeastRaiseWithinBudget(
          {c.windowWidth, c.windowHeight, defaultClumps, defaultPoints, ""});
    }
  }
}

// For one axis, how many of the magnitude draws give each offset: counted draw by draw.
std::vector<std::int64_t> offsetHistogram(int modulus, int divisor) {
  std::vector<std::int64_t> histogram;
  for (int m = 0; m <= randomMax; ++m) {
    const std::size_t offset = static_cast<std::size_t>(m % modulus / divisor);
    if (offset >= histogram.size()) histogram.resize(offset + 1);
    ++histogram[offset];
  }
  return histogram;
}

TEST_F(SeedingExtents, ExpectedAttemptsCountEveryAcceptedCombination) {
  struct Case {
    int width, height;
    const char* why;
  };
  const Case cases[] = {
      {512, 512, "radius 85"},        {640, 480, "the height sets the radius"},
      {1920, 11, "radius 1"},         {11, 1920, "a column"},
      {1920, 60, "radius 10"},        {6, 6, "the smallest extents"},
      {13, 100, "odd extents"},       {40000, 60, "a width beyond every draw"},
      {60, 40000, "a height beyond"}, {30000, 300, "rounding lets sums past the square in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::int64_t limit = acceptedSquareLimit(c.width, c.height);
    const std::vector<std::int64_t> x = offsetHistogram(c.width, 4);
    const std::vector<std::int64_t> y = offsetHistogram(c.height, 4);
    const std::vector<std::int64_t> z = offsetHistogram(c.width, 1);
    std::int64_t accepted = 0;
    for (std::int64_t a = 0; a < static_cast<std::int64_t>(x.size()) && a * a <= limit; ++a) {
      for (std::int64_t b = 0; b < static_cast<std::int64_t>(y.size()) && a * a + b * b <= limit;
           ++b) {
        for (std::int64_t e = 0;
             e < static_cast<std::int64_t>(z.size()) && a * a + b * b + e * e <= limit; ++e) {
          accepted += x[a] * y[b] * z[e];
        }
      }
    }
    const double combinations = std::pow(2.0, 45);
    EXPECT_EQ(expectedAttemptsPerPoint(c.width, c.height), combinations / accepted);
  }
}

TEST_F(SeedingExtents, ExpectedAttemptsAreWhatSeedingTakes) {
  struct Case {
    int width, height, points;
  };
  // A million attempts or so each; the mean of n points lies within 4 / sqrt(n) of the
  // expectation but for one seed in some 15,000.
  const Case cases[] = {{512, 512, 40000}, {640, 480, 20000}, {1920, 60, 100}, {11, 1920, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
    randomSeed(99);
    Body clump{}, point{};
    double attempts = 0;
    for (int j = 0; j < c.points; ++j) attempts += seedPoint(point, clump, c.width, c.height);
    const double expected = expectedAttemptsPerPoint(c.width, c.height);
    EXPECT_NEAR(attempts / c.points / expected, 1.0, 4.0 / std::sqrt(c.points));
  }
}

TEST_F(SeedingExtents, KeysInEveryShapeStayWithinTheBudget) {
  // What a key 0 to 9 lays out at 9 clumps of 100,000; the benchmark seedScene/<TARGET>/9/100000/
  // (seedScene/AVX2/9/100000/1920x11 and the like) shows the time.
  struct Case {
    int windowWidth, windowHeight;
  };
  for (const Case& c : {Case{1920, 11}, Case{11, 1920}, Case{1, 1}, Case{32767, 6}, Case{6, 32767},
                        Case{7680, 7}, Case{1920, 240}, Case{7680, 4320}}) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << " by " << c.windowHeight);
    int width = 0, height = 0;
    seedingExtents(c.windowWidth, c.windowHeight, 9, 100000, width, height);
    EXPECT_TRUE(withinBudget(width, height, squareAttempts(std::max(width, height)), 9, 100000));
  }
}

TEST_F(SeedingExtents, TheBoundIsAtLeastTheExpectationAndAtMostFourTimesIt) {
  struct Case {
    int width, height;
    const char* why;
  };
  const Case cases[] = {
      {512, 512, "radius 85"},        {1920, 11, "radius 1"},
      {11, 1920, "a column"},         {1920, 1080, "a wide screen"},
      {6, 6, "the smallest extents"}, {40000, 60, "a width beyond every draw"},
      {7680, 4320, "radius 720"},     {1920, 30, "radius 5: a ratio of about 3.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const double expected = expectedAttemptsPerPoint(c.width, c.height);
    EXPECT_GE(attemptsPerPointBound(c.width, c.height), expected);
    // At radius 1 the bound counts only offsets (0, 0, 0), of the four that are accepted.
    EXPECT_LE(attemptsPerPointBound(c.width, c.height) / expected, 4.0 + 1e-9);
  }
}

TEST_F(SeedingExtents, AffordableThinWindowsAreLaidOutOnTheirOwnExtents) {
  // FNV-1a of the scene that the plain loop of attempts lays out on the window's own extents from
  // seed 1 at the defaults: seedClumps, then seedPoint for every point, as below, built at -O0.
  struct Case {
    int height;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {200, 0x5d28daaba57b784cull}, {100, 0xb10dc9eeda9cacc8ull}, {60, 0x3d4628bdf3338725ull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    setUpScene(defaultClumps, defaultPoints, 1920, c.height, 1);
    EXPECT_EQ(hashScene(), c.hash) << std::hex << hashScene();
  }
  // The constants are the plain loop's: checked here for the cheapest of them.
  randomSeed(1);
  seedClumps(1920, 200);
  for (int c = 0; c < clumpCount; ++c) {
    for (int j = 0; j < pointsPerClump; ++j) seedPoint(clumpPoints[c][j], clumps[c], 1920, 200);
  }
  EXPECT_EQ(hashScene(), cases[0].hash);
}

}  // namespace
