/*
 * Gives each texture its own id and hands that id to Renderer::ForgetTexture on destruction. The
 * PNG loader wraps the decoded pixels through FromImage; a failed read is reported and yields a
 * null asset.
 */
#include "engine/render/Texture.h"

#include <atomic>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/render/Renderer.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Texture)

namespace {
// Starts at 1, so the first texture does not get 0; atomic, so textures constructed on different
// threads get distinct ids.
std::atomic<uint64_t> g_next_texture_id{1};
}  // namespace

void Texture::RegisterPngLoader() {
  AssetDatabase::RegisterFileLoader(
      ".png", [](const std::filesystem::path& file, const std::string& relative, LoadReport& report) {
        PixelImage image;
        std::string error;
        if (!ReadPng(file, image, &error)) {
          report.Error(relative, "", error);
          return std::unique_ptr<Asset>();
        }
        return std::unique_ptr<Asset>(Texture::FromImage(std::move(image)));
      });
}

Texture::Texture() : id_(g_next_texture_id++) {}

Texture::Texture(int width, int height, const Color& fill) : Texture() { image_ = PixelImage(width, height, fill); }

Texture::~Texture() { Renderer::ForgetTexture(id_); }

std::unique_ptr<Texture> Texture::FromImage(PixelImage image, std::string name) {
  auto t = std::make_unique<Texture>();
  t->image_ = std::move(image);
  t->name = std::move(name);
  return t;
}

// Bumps the version, say from 1 to 2; SetPixel and writes through image() do not.
void Texture::SetImage(PixelImage image) {
  image_ = std::move(image);
  Apply();
}

}  // namespace engine
