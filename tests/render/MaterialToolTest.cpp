/*
 * Checks how MaterialTool switches a material between blend modes, and which materials it leaves
 * alone. A table gives the expected blend factors, depth writing, render queue and keyword per
 * mode, read back from the material after the switch. The second test passes null, a material
 * without the standard properties and an unknown mode.
 */
#include "render/MaterialTool.h"

#include <gtest/gtest.h>

#include "TestUtil.h"

namespace Kestrin {
namespace {

using engine::Material;

class MaterialToolTest : public test::EngineTest {};

TEST_F(MaterialToolTest, ModesSetBlendDepthKeywordsAndQueue) {
  struct Case {
    BlendMode mode;
    int src, dst, zwrite, queue;
    const char* keyword;
  } cases[] = {
      {BlendMode::Opaque, 1, 0, 1, -1, nullptr},
      {BlendMode::Cutout, 1, 0, 1, 2450, "_ALPHATEST_ON"},
      {BlendMode::Fade, 5, 10, 0, 3000, "_ALPHABLEND_ON"},
      {BlendMode::Transparent, 1, 10, 0, 3000, "_ALPHAPREMULTIPLY_ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Material m;
    // For Opaque this means _DstBlend must go from 10 back to 0, _ZWrite from 0 to 1 and the queue
    // from 3000 to -1.
    MaterialTool::ChangeRenderMode(&m, BlendMode::Fade);  // start elsewhere: every mode clears the others
    MaterialTool::ChangeRenderMode(&m, c.mode);
    EXPECT_EQ(m.GetInt("_SrcBlend"), c.src);
    EXPECT_EQ(m.GetInt("_DstBlend"), c.dst);
    EXPECT_EQ(m.GetInt("_ZWrite"), c.zwrite);
    EXPECT_EQ(m.raw_render_queue(), c.queue);
    // Opaque has a null keyword, which is tested before the comparison, so all three must be off.
    for (const char* k : {"_ALPHATEST_ON", "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON"})
      EXPECT_EQ(m.IsKeywordEnabled(k), c.keyword && std::string(k) == c.keyword) << k;
  }
}

TEST_F(MaterialToolTest, MaterialsWithoutTheStandardPropertiesAreLeftAlone) {
  Material vertex_color("vertex_color");  // no "_Color" or "_MainTex"
  EXPECT_FALSE(MaterialTool::HasColor(&vertex_color));
  EXPECT_FALSE(MaterialTool::IsStandard(&vertex_color));
  MaterialTool::ChangeRenderMode(&vertex_color, BlendMode::Fade);
  // Fade would have set 5 and queue 3000.
  EXPECT_EQ(vertex_color.GetInt("_SrcBlend"), 1);
  EXPECT_EQ(vertex_color.raw_render_queue(), -1);
  EXPECT_FALSE(vertex_color.IsTransparent());

  EXPECT_FALSE(MaterialTool::IsStandard(nullptr));
  EXPECT_FALSE(MaterialTool::HasColor(nullptr));
  MaterialTool::ChangeRenderMode(nullptr, BlendMode::Fade);  // no crash

  Material standard;
  EXPECT_TRUE(MaterialTool::IsStandard(&standard));
  // 7 matches none of the modes above, and the destination factor stays at 0.
  MaterialTool::ChangeRenderMode(&standard, static_cast<BlendMode>(7));
  EXPECT_EQ(standard.GetInt("_DstBlend"), 0);
}

}  // namespace
}  // namespace Kestrin
