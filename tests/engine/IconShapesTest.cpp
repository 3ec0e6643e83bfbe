// Drawn icon parts: concave polygons fill exactly their area whichever way
// they wind, circles stay round in wide boxes, lines get their thickness,
// and every shipped icon draws something.

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/ui/IconShapes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

float Area(const std::vector<UITriangle>& tris) {
  float a = 0.f;
  for (const UITriangle& t : tris) a += TriangleArea(t);
  return a;
}

TEST(IconShapesTest, PolygonsCirclesBoxesAndLinesCoverTheirArea) {
  // An L: concave, 0.28 of the square.
  const std::vector<Vec2> l = {{0.1f, 0.1f}, {0.3f, 0.1f}, {0.3f, 0.7f}, {0.9f, 0.7f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
  for (bool reversed : {false, true}) {
    IconPart p;
    p.points = l;
    if (reversed) std::reverse(p.points.begin(), p.points.end());
    std::vector<UITriangle> tris;
    TessellateIconPart(p, 1.f, tris);
    EXPECT_NEAR(Area(tris), 0.2f * 0.6f + 0.8f * 0.2f, 1e-4f) << reversed;
    // Written with y down, drawn with y up: the L's foot is at the bottom.
    for (const UITriangle& t : tris)
      for (const Vec2& v : t.p) EXPECT_GE(v.y, 0.1f - 1e-5f);
  }
  IconPart circle;
  circle.shape = IconShape::Circle;
  circle.size = Vec2(0.4f);
  std::vector<UITriangle> disc;
  TessellateIconPart(circle, 2.f, disc);  // a box twice as wide: half as wide in its units
  EXPECT_NEAR(Area(disc), 3.14159f * 0.4f * 0.4f / 2.f, 0.02f);

  IconPart box;
  box.shape = IconShape::Rect;
  box.size = Vec2(0.5f, 0.2f);
  box.radius = 0.05f;
  std::vector<UITriangle> rounded;
  TessellateIconPart(box, 1.f, rounded);
  EXPECT_LT(Area(rounded), 0.1f);
  EXPECT_GT(Area(rounded), 0.1f - 0.05f * 0.05f * 4.f * 0.3f);

  IconPart line;
  line.shape = IconShape::Line;
  line.points = {{0.2f, 0.5f}, {0.8f, 0.5f}};
  line.width = 0.1f;
  std::vector<UITriangle> stroke;
  TessellateIconPart(line, 1.f, stroke);
  EXPECT_NEAR(Area(stroke), 0.6f * 0.1f + 3.14159f * 0.05f * 0.05f, 0.01f);

  IconPart flat;  // three points in a row enclose nothing
  flat.points = {{0.1f, 0.1f}, {0.5f, 0.5f}, {0.9f, 0.9f}};
  std::vector<UITriangle> none;
  TessellateIconPart(flat, 1.f, none);
  EXPECT_TRUE(none.empty());
}

class ShippedIconsTest : public test::EngineTest {};

TEST_F(ShippedIconsTest, EveryDrawnIconOfTheGameDrawsSomething) {
  LoadReport report;
  AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
  int drawn = 0;
  for (const Sprite* s : AssetDatabase::Main().GetAll<Sprite>()) {
    for (const IconPart& p : s->parts) {
      std::vector<UITriangle> tris;
      TessellateIconPart(p, 1.f, tris);
      EXPECT_GT(Area(tris), 1e-4f) << s->name;
    }
    drawn += !s->parts.empty();
  }
  EXPECT_GE(drawn, 30);
}

}  // namespace
