#pragma once
// An RGBA image the renderer samples. PNG files under the content folder
// load as textures named after the file; code can also fill one and call
// Apply() so that renderers upload it again. On meshes, texture coordinate
// (0, 0) is the picture's lower-left corner; in the ImGui overlay, as ImGui
// has it, the upper-left.

#include <cstdint>
#include <memory>

#include "engine/content/Asset.h"
#include "engine/render/PixelImage.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1 };
KESTRIN_ENUM_NAMES(FilterMode, {"Point", 0}, {"Bilinear", 1})
enum class WrapMode { Repeat = 0, Clamp = 1 };
KESTRIN_ENUM_NAMES(WrapMode, {"Repeat", 0}, {"Clamp", 1})

class Texture : public Asset {
  KESTRIN_REFLECT(Texture)

 public:
  FilterMode filter_mode = FilterMode::Bilinear;
  WrapMode wrap_mode = WrapMode::Repeat;
  bool mipmaps = true;

  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    v("filter_mode", filter_mode);
    v("wrap_mode", wrap_mode);
    v("mipmaps", mipmaps);
  }

  Texture();
  Texture(int width, int height, const Color& fill = Color::White());
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::unique_ptr<Texture> FromImage(PixelImage image, std::string name = "");
  // Registers PNG files as texture content (see RegisterEngineTypes).
  static void RegisterPngLoader();

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const PixelImage& image() const { return image_; }
  PixelImage& image() { return image_; }  // call Apply() after changing it
  void SetImage(PixelImage image);
  Color GetPixel(int x, int y) const { return image_.GetPixel(x, y); }
  void SetPixel(int x, int y, const Color& c) { image_.SetPixel(x, y, c); }
  void Apply() { ++version_; }

  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }

 private:
  PixelImage image_;
  uint64_t id_;
  uint32_t version_ = 1;
};

}  // namespace engine
