// The one list of what the game sets up once: every reflected class of the
// engine and the framework must be on it, so that content can name it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/GameFeatures.h"
#include "core/TheGame.h"
#include "engine/content/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;

// The type names the source tree reflects: KESTRIN_REFLECT(Class),
// KESTRIN_REFLECT_NAMED(Class, "Name") and KESTRIN_ACTION(Class, Base).
std::vector<std::string> ReflectedNames() {
  const std::regex plain(R"re(KESTRIN_REFLECT\(\s*(\w+)\s*\))re");
  const std::regex named(R"re(KESTRIN_REFLECT_NAMED\(\s*\w+\s*,\s*"(\w+)"\s*\))re");
  const std::regex action(R"re(KESTRIN_ACTION\(\s*(\w+)\s*,)re");
  std::vector<std::string> names;
  for (const char* folder : {"engine", "src"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KESTRIN_SOURCE_DIR) / folder)) {
      const fs::path& file = entry.path();
      // Reflect.h defines the macros.
      if (!entry.is_regular_file() || file.filename() == "Reflect.h") continue;
      if (file.extension() != ".h" && file.extension() != ".cpp") continue;
      std::ifstream in(file);
      std::smatch m;
      for (std::string line; std::getline(in, line);) {
        // A macro's own definition, which spells the macros with its parameters.
        if (line.rfind("#define", 0) == 0 || (!line.empty() && line.back() == '\\')) continue;
        if (std::regex_search(line, m, named) || std::regex_search(line, m, plain) ||
            std::regex_search(line, m, action))
          names.push_back(m[1]);
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GameFeaturesTest, EveryReflectedClassOfTheSourceTreeIsRegisteredOnce) {
  const std::vector<std::string> names = ReflectedNames();
  // The scan itself works: classes of both layers, a renamed one among them.
  for (const char* known : {"Item", "TheGame", "AudioSource", "Scene", "ActionBuild"})
    ASSERT_TRUE(std::binary_search(names.begin(), names.end(), known)) << known;

  const std::vector<std::string>& duplicates = engine::TypeRegistry::Duplicates();
  for (const std::string& name : names) {
    EXPECT_NE(engine::TypeRegistry::Find(name), nullptr)
        << name << " is reflected but not registered: list it in RegisterGameFeatures (src/core/GameFeatures.cpp)"
        << " or, for the engine, RegisterEngineTypes (engine/content/EngineTypes.cpp)";
    EXPECT_EQ(std::count(duplicates.begin(), duplicates.end(), name), 0) << name << " names two classes";
  }
}

TEST(GameFeaturesTest, RegisteringAgainChangesNothing) {
  const std::vector<std::string> types = engine::TypeRegistry::Names();
  const std::vector<std::string> restorers = Kestrin::TheGame::GetRestorerNames();
  const size_t duplicates = engine::TypeRegistry::Duplicates().size();
  Kestrin::RegisterGameFeatures();
  EXPECT_EQ(engine::TypeRegistry::Names(), types);
  EXPECT_EQ(Kestrin::TheGame::GetRestorerNames(), restorers);
  EXPECT_EQ(engine::TypeRegistry::Duplicates().size(), duplicates);
  for (const char* restorer : {"built_constructions", "sowed_plants", "spawned_objects", "dropped_items"})
    EXPECT_NE(std::find(restorers.begin(), restorers.end(), restorer), restorers.end()) << restorer;
}

}  // namespace
