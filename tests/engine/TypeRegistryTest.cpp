// Content names classes by type name; a name two classes claim is a build
// fault that must be told, not a silent swap of one class for the other.

#include <gtest/gtest.h>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace {

struct FirstKind : engine::Reflected {};
struct SecondKind : engine::Reflected {};

TEST(TypeRegistryTest, ANameTakenByAnotherClassIsReportedAndTheFirstClassKeepsIt) {
  engine::LogCapture log;
  EXPECT_TRUE(engine::TypeRegistry::Register<FirstKind>("KindNamedTwice"));
  EXPECT_TRUE(engine::TypeRegistry::Register<FirstKind>("KindNamedTwice")) << "the same class again is no fault";
  EXPECT_TRUE(log.lines().empty());

  EXPECT_FALSE(engine::TypeRegistry::Register<SecondKind>("KindNamedTwice"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.ContainsSubstring("Two types are registered as \"KindNamedTwice\""));
  EXPECT_TRUE(log.ContainsSubstring("FirstKind keeps the name"));
  EXPECT_TRUE(log.ContainsSubstring("SecondKind is left out"));
  const auto& duplicates = engine::TypeRegistry::Duplicates();
  EXPECT_NE(std::find(duplicates.begin(), duplicates.end(), "KindNamedTwice"), duplicates.end());
  std::unique_ptr<engine::Reflected> made = engine::TypeRegistry::Create("KindNamedTwice");
  EXPECT_NE(dynamic_cast<FirstKind*>(made.get()), nullptr);
}

}  // namespace
