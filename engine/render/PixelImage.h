#pragma once
// 8-bit RGBA pixels in memory, top row first, and PNG files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes

  PixelImage() = default;
  PixelImage(int w, int h, const Color& fill = Color::Clear());
  bool empty() const { return width <= 0 || height <= 0; }
  // (0, 0) is the top-left pixel; outside the image reads as clear.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  void FlipVertically();
};

bool ReadPng(const std::filesystem::path& file, PixelImage& out, std::string* error = nullptr);
// A picture in memory, PNG or JPEG (anything else is refused). With
// `max_side` above 0, a picture wider or taller is refused before it is
// decoded, so a small file cannot claim an enormous one.
bool DecodeImage(std::string_view bytes, PixelImage& out, std::string* error = nullptr, int max_side = 0);
bool EncodePng(const PixelImage& image, std::string& png, std::string* error = nullptr);
// Written through a temporary file, so a crash never leaves half a picture.
bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string* error = nullptr);

}  // namespace engine
