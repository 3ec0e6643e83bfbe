#include "engine/render/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Files.h"

namespace engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

PixelImage::PixelImage(int w, int h, const Color& fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < pixels.size(); i += 4) std::copy(px, px + 4, pixels.begin() + static_cast<long>(i));
}

Color PixelImage::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void PixelImage::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void PixelImage::FlipVertically() {
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<long>(static_cast<size_t>(y) * row),
                     pixels.begin() + static_cast<long>(static_cast<size_t>(y + 1) * row),
                     pixels.begin() + static_cast<long>(static_cast<size_t>(height - 1 - y) * row));
}

bool ReadPng(const std::filesystem::path& file, PixelImage& out, std::string* error) {
  std::string bytes;
  if (!files::ReadFile(file, bytes, error)) return false;
  return DecodeImage(bytes, out, error);
}

bool DecodeImage(std::string_view bytes, PixelImage& out, std::string* error, int max_side) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    if (error) *error = "not a readable image: no data";
    return false;
  }
  // PNG (content, the icon cache) and JPEG (downloaded icons) only: the
  // decoder's other formats are not ours to read, and some of them do not
  // come back the same through PNG.
  const bool png = bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
  const bool jpeg = bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xff\xd8\xff", 3);
  if (!png && !jpeg) {
    if (error) *error = "not a readable image: neither PNG nor JPEG";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
    if (error) *error = std::string("not a readable image: ") + stbi_failure_reason();
    return false;
  }
  if (max_side > 0 && (w > max_side || h > max_side)) {
    if (error) *error = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                        std::to_string(max_side) + " on a side";
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) {
    if (error) *error = std::string("not a readable image: ") + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

bool EncodePng(const PixelImage& image, std::string& png, std::string* error) {
  if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  png.clear();
  auto append = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    if (error) *error = "PNG encoding failed";
    return false;
  }
  return true;
}

bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string* error) {
  std::string png;
  return EncodePng(image, png, error) && files::WriteFileAtomic(file, png, error);
}

}  // namespace engine
