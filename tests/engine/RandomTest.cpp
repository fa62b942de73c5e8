/*
 * Checks the generator's ranges, the evenness of its draws and the repeatability of its sequences.
 * Each generator starts from a fixed seed, so the counts are the same on every run and the
 * tolerances do not fail by chance now and then.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/World.h"

namespace engine {
namespace {

TEST(RandomTest, IntegersAreUniformInTheHalfOpenRange) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {{0, 2}, {1, 6}, {-3, 3}, {10, 11}};
  Random rng(42);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "[" << k.a << ", " << k.b << ")");
    std::map<int, int> counts;
    // Scales with the width so that each value is expected 6000 times: [1, 6) makes 30000 draws
    // over five values.
    const int draws = 6000 * (k.b - k.a);
    for (int i = 0; i < draws; ++i) ++counts[rng.Range(k.a, k.b)];
    ASSERT_EQ(counts.size(), static_cast<size_t>(k.b - k.a));  // every value, and only those
    EXPECT_EQ(counts.begin()->first, k.a);
    EXPECT_EQ(counts.rbegin()->first, k.b - 1);
    // With six values the standard deviation is about 71, so 400 leaves more than five of them.
    for (const auto& [value, n] : counts) EXPECT_NEAR(n, 6000, 400) << value;
  }
}

TEST(RandomTest, AnEmptyOrReversedRangeGivesItsStart) {
  Random rng(1);
  EXPECT_EQ(rng.Range(4, 4), 4);
  EXPECT_EQ(rng.Range(4, 2), 4);
  // The widest range works too.
  const int x = rng.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(x, std::numeric_limits<int>::max());
}

TEST(RandomTest, FloatsStayInTheClosedRange) {
  Random rng(3);
  double sum = 0.0;
  // Each starts beyond the opposite end, so the first draw replaces both.
  float lo = 10.f, hi = -10.f;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const float v = rng.Range(-2.f, 3.f);
    ASSERT_GE(v, -2.f);
    ASSERT_LE(v, 3.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  EXPECT_NEAR(sum / draws, 0.5, 0.03);
  // About 200 of the 100000 draws should fall within 0.01 of either end, a range five wide.
  EXPECT_LT(lo, -1.99f);
  EXPECT_GT(hi, 2.99f);
  EXPECT_FLOAT_EQ(rng.Range(1.5f, 1.5f), 1.5f);
  for (int i = 0; i < 1000; ++i) {
    const float v = rng.Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
  }
}

TEST(RandomTest, PointsInsideTheUnitCircleCoverItEvenly) {
  Random rng(9);
  int inner = 0, quadrants[4] = {};
  const int draws = 40000;
  for (int i = 0; i < draws; ++i) {
    const Vec2 p = rng.InsideUnitCircle();
    ASSERT_LE(glm::length(p), 1.f + 1e-6f);
    // Even cover puts about 20000 points here; a radius drawn uniformly would put about 28000.
    if (glm::length(p) < std::sqrt(0.5f)) ++inner;  // half the area
    // A negative x adds 1 and a negative y adds 2, so (-, -) counts in slot 3.
    ++quadrants[(p.x >= 0 ? 0 : 1) + (p.y >= 0 ? 0 : 2)];
  }
  EXPECT_NEAR(inner, draws / 2, 600);
  for (int q : quadrants) EXPECT_NEAR(q, draws / 4, 500);
}

TEST(RandomTest, ASeedReproducesARun) {
  auto run = [](uint32_t seed) {
    Random rng(seed);
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(static_cast<float>(rng.Range(0, 1000)));
      out.push_back(rng.Range(0.f, 1.f));
      out.push_back(rng.InsideUnitCircle().x);
    }
    return out;
  };
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));

  Random reseeded(99);
  const int first = reseeded.Range(0, 1 << 30);
  // Seeding again restarts the sequence from its first draw.
  reseeded.Seed(99);
  EXPECT_EQ(reseeded.Range(0, 1 << 30), first);

  // The world's generator takes the run's seed.
  World a(WorldConfig{.seed = 77}), b(WorldConfig{.seed = 77});
  EXPECT_EQ(a.GetRandom().Range(0, 1 << 30), b.GetRandom().Range(0, 1 << 30));
}

}  // namespace
}  // namespace engine
