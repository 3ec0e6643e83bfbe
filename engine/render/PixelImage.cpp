#include "engine/render/PixelImage.h"

#include <zlib.h>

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

namespace {

// A PNG's picture data (its IDAT chunks) inflates to at most what its size
// can hold, and no chunk claims more bytes than the file has; anything else
// (a compression bomb, a forged length) is refused before the decoder, which
// would reserve what the file claims.
bool PngDataFitsItsSize(std::string_view bytes) {
  auto be32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
  };
  uint64_t limit = 0;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  unsigned char out[16384];
  uint64_t total = 0;
  bool ok = true, ended = false;
  // Every chunk's length is checked, also after the picture data has ended,
  // and also when the file ends inside the chunk: the decoder reads a head
  // of eight bytes and reserves what it claims before it reads further.
  for (size_t at = 8; ok && at + 8 <= bytes.size();) {
    const uint32_t len = be32(at);
    const std::string_view type = bytes.substr(at + 4, 4);
    // A chunk longer than the file: the decoder would reserve what it claims.
    if (static_cast<uint64_t>(len) + 12 > bytes.size() - at) {
      ok = false;
      break;
    }
    const std::string_view data = bytes.substr(at + 8, len);
    if (type == "IHDR" && len >= 8) {
      // Eight bytes a pixel at most (16-bit RGBA), a filter byte a row of each interlace pass.
      const uint64_t w = be32(at + 8), h = be32(at + 12);
      limit = w * h * 8 + (h + 8) * 8 + 1024;
    } else if (type == "IDAT") {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      z.avail_in = static_cast<uInt>(data.size());
      while (z.avail_in > 0 && ok && !ended) {
        z.next_out = out;
        z.avail_out = sizeof(out);
        const int r = inflate(&z, Z_NO_FLUSH);
        total += sizeof(out) - z.avail_out;
        if (total > limit) ok = false;
        if (r == Z_STREAM_END) ended = true;
        else if (r != Z_OK) break;  // bad data: the decoder says so
      }
    } else if (type == "IEND") {
      break;
    }
    at += 12 + static_cast<size_t>(len);
  }
  inflateEnd(&z);
  return ok;
}
}  // namespace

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
  if (png && !PngDataFitsItsSize(bytes)) {
    if (error) *error = "not a readable image: its picture data is larger than its size";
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
