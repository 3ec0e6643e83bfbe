// The test programs set the game up as the app does before any test runs.

#include <gtest/gtest.h>

#include "core/GameFeatures.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Kestrin::RegisterGameFeatures();
  return RUN_ALL_TESTS();
}
