#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

class TextureTest : public test::EngineTest {};

// Only PNG and JPEG are read; a greymap the fuzzer found came back changed
// through PNG and is refused, while a PNG comes back the same.
TEST_F(TextureTest, DecodingReadsPngAndRefusesOtherFormats) {
  PixelImage img(2, 2, Color::Red());
  std::string png;
  ASSERT_TRUE(EncodePng(img, png));
  PixelImage back;
  ASSERT_TRUE(DecodeImage(png, back));
  EXPECT_EQ(back.pixels, img.pixels);
  const std::string pgm("P5\x0c\x04\x05\x00\xd8\x63\x08\xd1\xd4\xe7\x8d\x9b\x00\x00\x00\x00IEND", 22);
  std::string error;
  EXPECT_FALSE(DecodeImage(pgm, back, &error));
  EXPECT_EQ(error, "not a readable image: neither PNG nor JPEG");
  EXPECT_FALSE(DecodeImage(std::string("P6\n1 1\n255\n\xff\x00\x00", 14), back, &error));
}

TEST_F(TextureTest, PngFilesInContentLoadAsTexturesNamedAfterTheFile) {
  auto dir = test::MakeTempFolder("png");
  PixelImage img(3, 2, Color::Blue());
  img.SetPixel(0, 0, Color::Red());  // top-left
  img.SetPixel(2, 1, {0.f, 1.f, 0.f, 0.5f});
  std::filesystem::create_directories(dir / "sprites");
  ASSERT_TRUE(WritePng(dir / "sprites" / "dot.png", img));
  test::WriteText(dir / "mat.json", R"({"kind": "Material", "name": "dotted", "texture": "dot"})");
  test::WriteText(dir / "broken.png", "not a picture");
  LoadReport report;
  EXPECT_FALSE(AssetDatabase::Main().LoadFolder(dir, report));
  EXPECT_TRUE(report.HasProblemContaining("broken.png"));
  const Texture* t = AssetDatabase::Main().Find<Texture>("dot");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->source_file, "sprites/dot.png");
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->GetPixel(0, 0), Color::Red());
  EXPECT_EQ(t->GetPixel(1, 0), Color::Blue());
  EXPECT_NEAR(t->GetPixel(2, 1).a, 0.5f, 0.01f);
  EXPECT_EQ(AssetDatabase::Main().Find<Material>("dotted")->main_texture(), t);
  std::filesystem::remove_all(dir);
}

TEST_F(TextureTest, WritingAPictureNeedsPixels) {
  std::string error;
  EXPECT_FALSE(WritePng(data_dir / "empty.png", PixelImage(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(data_dir / "empty.png"));
  Texture t(4, 4);
  uint32_t v = t.version();
  t.SetPixel(1, 1, Color::Black());
  t.Apply();
  EXPECT_GT(t.version(), v);
}

}  // namespace
