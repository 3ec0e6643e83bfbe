/*
 * Picks the texture a sprite shows, a run-time one before a named asset, and wraps run-time
 * textures in new sprites.
 */
#include "engine/ui/Sprite.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/render/Texture.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Sprite)

Texture* Sprite::GetTexture() const {
  if (runtime_texture) return runtime_texture.get();
  return texture.empty() ? nullptr : AssetDatabase::Main().Find<Texture>(texture);
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
  auto sprite = std::make_shared<Sprite>();
  // Read the name before the move below empties the pointer.
  if (texture) sprite->name = texture->name;
  sprite->runtime_texture = std::move(texture);
  return sprite;
}

}  // namespace engine
