/*
 * Checks that engine::Random repeats its draws from an equal seed or a restored state, and that
 * its ranges hold. The generator is static and shared, so each test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

using engine::Random;

TEST(Random, SameSeedSameSequence) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      out.push_back(Random::Range(-5.f, 5.f));
      out.push_back(Random::Value());
    }
    return out;
  };
  Random::InitState(42);
  auto a = draw();
  Random::InitState(42);
  auto b = draw();
  Random::InitState(43);
  auto c = draw();
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(Random, RangesStayInBounds) {
  Random::InitState(7);
  bool saw_min = false, saw_max = false;
  for (int i = 0; i < 5000; ++i) {
    int r = Random::Range(3, 6);
    ASSERT_GE(r, 3);
    ASSERT_LT(r, 6);
    // The int maximum is exclusive, so Range(3, 6) gives 3, 4 or 5.
    saw_min |= r == 3;
    saw_max |= r == 5;
    float f = Random::Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  EXPECT_TRUE(saw_min && saw_max);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // A reversed range returns its first argument, as an empty one does.
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, StateCanBeSavedAndRestored) {
  Random::InitState(9);
  Random::Value();
  auto st = Random::GetState();
  float a = Random::Value();
  Random::SetState(st);
  EXPECT_EQ(Random::Value(), a);
}
