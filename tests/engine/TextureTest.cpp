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
  // A 4 x 3 PNG whose second picture-data chunk claims 1.3 GB: refused before anything is reserved.
  const std::string forged("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x03\x08\x06\x00\x00\x00\xb4\xf4\xae\xc6\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xe0\x12\x91\x6b\x40\xc6\x0c\x04\x05\x00\xd8\x63\x08\xd1\xd4\xe7\x8d\x00\x4f\x00\x00\x00\x49\x44\x41\x54\x78\x9c\x63\x45\x4e\x44\xae\x60\x82", 79);
  EXPECT_FALSE(DecodeImage(forged, back, &error));
  EXPECT_EQ(error, "not a readable image: its picture data is larger than its size");
  // A good PNG whose end is cut inside a next chunk's head claiming 1.4 GB (found by the fuzzer).
  std::string cut = png.substr(0, png.size() - 12);  // without its end chunk
  cut += std::string("\x53\x00\x00\x11IDAT\x78", 9);
  EXPECT_FALSE(DecodeImage(cut, back, &error));
  EXPECT_EQ(error, "not a readable image: its picture data is larger than its size");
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
