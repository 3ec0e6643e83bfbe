#pragma once
// What the world generation tests share: their own definitions loaded on
// top of the world-object fixture (in a fresh scene "island" unless the test
// loads scenes of its own), lookups of those definitions, and a generated
// world's zones.

#include <vector>

#include "engine/content/AssetDatabase.h"
#include "world/WorldTest.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/WorldGenerator.h"

namespace test {

class WorldGenTest : public WorldTest {
 protected:
  explicit WorldGenTest(const char* content, bool open_scene = true) : content_(content), open_scene_(open_scene) {}

  void SetUp() override {
    WorldTest::SetUp();
    Load({{"content.json", content_}});
    if (open_scene_) OpenScene();
  }

  template <class T>
  static T* Find(const char* name) {
    return engine::AssetDatabase::Main().Find<T>(name);
  }

  static std::vector<Kestrin::WorldGen::BiomeZone*> Zones(const Kestrin::WorldGen::WorldGenerator* gen) {
    std::vector<Kestrin::WorldGen::BiomeZone*> out;
    for (const auto& z : gen->zones)
      if (z.get()) out.push_back(z.get());
    return out;
  }

 private:
  const char* content_;
  bool open_scene_;
};

}  // namespace test
