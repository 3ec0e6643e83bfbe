/*
 * Checks how a camera maps between world points, screen points and rays, and which camera counts
 * as the main one. The fixture fixes the screen at 800 by 600 before each test and resets it
 * afterwards, because the expected pixel values are worked out from that size. Make places a
 * camera in the current scene; the tests then change its fields and read the results back at once.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

class CameraTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    SceneManager::CreateScene("cam");
  }
  void TearDown() override {
    Screen::Reset();
    EngineTest::TearDown();
  }
  Camera* Make(const Vec3& pos, const Vec3& euler, const std::string& name = "cam") {
    GameObject* go = scene()->CreateObject(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
  Camera* cam = Make({1, 2, -10}, {10, 20, 0});
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (const Vec3& world : {Vec3(1, 2, 0), Vec3(3, -1, 5), Vec3(-4, 6, 20)}) {
      Vec3 s = cam->WorldToScreenPoint(world);
      // Screen z is the depth along the camera's forward axis, not the straight distance.
      // ScreenToWorldPoint needs it to get back to the same point.
      EXPECT_NEAR(s.z, glm::dot(world - cam->transform()->position(), cam->transform()->forward()), 1e-3f);
      EXPECT_NEAR(Distance(cam->ScreenToWorldPoint(s), world), 0.f, 1e-3f) << ortho;
      // The ray through the point's screen position passes through it.
      Ray ray = cam->ScreenPointToRay(Vec2(s));
      Vec3 to = world - ray.origin;
      // Takes away the part of the offset that lies along the ray; what is left is the point's
      // distance from it. This holds because the direction has unit length.
      EXPECT_NEAR(Magnitude(to - ray.direction * glm::dot(to, ray.direction)), 0.f, 1e-3f) << ortho;
    }
  }
}

TEST_F(CameraTest, ScreenAxesRunRightAndUpFromTheLowerLeft) {
  Camera* cam = Make({0, 0, 0}, {0, 0, 0});
  Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 400.f, 1e-3f);
  EXPECT_NEAR(centre.y, 300.f, 1e-3f);
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 400.f);
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 300.f);
  Ray ray = cam->ScreenPointToRay({400, 300});
  EXPECT_NEAR(Distance(ray.direction, vec3::forward), 0.f, 1e-5f);
  // Rays start on the near plane, not at the camera's own position.
  EXPECT_NEAR(ray.origin.z, cam->near_clip_plane, 1e-4f);
  // The top edge of the screen lies half the field of view above the axis.
  Ray top = cam->ScreenPointToRay({400, 600});
  EXPECT_NEAR(Angle(top.direction, vec3::forward), cam->field_of_view / 2.f, 1e-2f);
}

TEST_F(CameraTest, ViewportRectGivesThePixelRectangle) {
  Camera* cam = Make({0, 0, 0}, {0, 0, 0});
  cam->rect = {0.5f, 0.f, 0.5f, 0.5f};
  // The rect is in fractions of the screen: x 0.5 * 800 = 400, width 400, height 0.5 * 600 = 300.
  EXPECT_EQ(cam->pixel_rect(), (Rect{400, 0, 400, 300}));
  EXPECT_FLOAT_EQ(cam->aspect(), 400.f / 300.f);
  EXPECT_TRUE(cam->pixel_rect().Contains({500, 100}));
  EXPECT_FALSE(cam->pixel_rect().Contains({100, 100}));
  Vec3 centre = cam->WorldToScreenPoint({0, 0, 5});
  // The view's centre moves with its rectangle: 400 + 400 / 2 = 600 across and 300 / 2 = 150 up.
  EXPECT_NEAR(centre.x, 600.f, 1e-3f);
  EXPECT_NEAR(centre.y, 150.f, 1e-3f);
  cam->rect = {0.8f, 0.8f, 0.5f, 0.5f};  // clipped to the screen
  // The corner is at 640, 480. The full size would be 400 by 300, but only 160 by 120 pixels
  // remain before the screen's edge.
  EXPECT_EQ(cam->pixel_rect(), (Rect{640, 480, 160, 120}));
}

TEST_F(CameraTest, MainIsTheEnabledCameraWithTheLowestDepth) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = Make({0, 0, 0}, {}, "a");
  Camera* b = Make({0, 0, 0}, {}, "b");
  StepFrames(1);
  EXPECT_EQ(Camera::main(), a);  // a tie keeps the first
  b->depth = -1;
  EXPECT_EQ(Camera::main(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  b->gameObject()->SetActive(true);
  // The list leaves out a, whose component is disabled, and takes b back now that its object is
  // active again.
  EXPECT_EQ(Camera::GetAllCameras(), std::vector<Camera*>{b});
}

}  // namespace
