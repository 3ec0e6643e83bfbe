#pragma once
// How a surface is drawn: a shader and its named properties. The built-in
// shaders ("standard": lit; "unlit"; "vertex_color": lit by vertex colours
// alone, no "_Color" or "_MainTex"; "water": lit, moved in waves of
// "_WaveHeight", "_WaveLength" and "_WaveSpeed", with foam of "_FoamColor"
// where the mesh's first texture coordinate says so) read
//   "_Color" (colour), "_MainTex" (texture), "_Cutoff" (alpha-test limit),
//   "_SrcBlend", "_DstBlend" (blend factor codes, see BlendFactor),
//   "_ZWrite" (1 writes depth), "_Cull" (0 off, 1 front, 2 back faces),
//   "_Outline" (world units to push the surface out from the model's origin: with
//   front faces culled, a hover outline shell around the model),
// and the keywords "_ALPHATEST_ON" and "_ALPHAPREMULTIPLY_ON". The render
// queue orders drawing; above 2500 a material is transparent: drawn after
// every opaque one, back to front. As content:
//
//   {"kind": "Material", "name": "bark", "shader": "standard",
//    "render_mode": "Opaque", "color": "#7a5230", "texture": "bark_png",
//    "floats": {"_Cutoff": 0.3}, "colors": {}, "keywords": []}
//
// Renderers share materials; MeshRenderer::GetMaterialInstance gives one
// object its own copy to change.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Color.h"
#include "engine/render/Texture.h"

namespace engine {

enum class RenderMode { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };
KESTRIN_ENUM_NAMES(RenderMode, {"Opaque", 0}, {"Cutout", 1}, {"Fade", 2}, {"Transparent", 3})

// Codes of "_SrcBlend" and "_DstBlend".
enum class BlendFactor {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};

namespace render_queue {
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;
inline constexpr int kLastOpaque = 2500;  // above it, sorted back to front
}  // namespace render_queue

class Material : public Asset {
  KESTRIN_REFLECT(Material)

 public:
  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    if constexpr (std::is_same_v<V, JsonWriter>) SyncContentFields();
    v("shader", shader_);
    v("render_mode", mode_);
    v("color", color_);
    v("texture", texture_);
    v("render_queue", queue_);
    v("floats", floats_);
    v("colors", colors_);
    v("keywords", keywords_);
  }
  void Load(const Json& j, ReadContext& ctx, const JsonPath& at) override;
  void OnLoaded(AssetLoadContext& ctx) override;

  Material();  // "standard", white, opaque
  explicit Material(const std::string& shader, const std::string& material_name = "");
  ~Material() override;

  // A copy with the same shader, properties, keywords and queue.
  std::unique_ptr<Material> Clone() const;

  const std::string& shader() const { return shader_; }
  // False, changing nothing, for a shader that does not exist.
  bool SetShader(const std::string& shader);
  bool IsLit() const;
  static bool ShaderExists(std::string_view shader);

  bool HasProperty(std::string_view name) const;
  float GetFloat(std::string_view name) const;  // 0 when absent
  int GetInt(std::string_view name) const;
  Color GetColor(std::string_view name) const;  // white when absent
  Texture* GetTexture(std::string_view name) const;
  // Setting a property the material lacks adds it.
  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  void SetColor(std::string_view name, const Color& value);
  void SetTexture(std::string_view name, Texture* value);

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  Texture* main_texture() const { return GetTexture("_MainTex"); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // "_ALPHATEST_ON", kept as a flag: shadow planning asks it of every caster.
  bool IsAlphaTested() const { return alpha_tested_; }

  // -1 means the shader's own queue.
  int render_queue() const;
  int raw_render_queue() const { return queue_; }
  void SetRenderQueue(int queue) {
    queue_ = queue;
    Touched();
  }
  bool IsTransparent() const { return render_queue() > render_queue::kLastOpaque; }

  // Blend factors, depth write, keywords and queue of a render mode.
  void SetRenderMode(RenderMode mode);

  // Process-unique: batching keys and GPU caches use it.
  uint64_t id() const { return id_; }
  // Equal for materials that draw alike but for "_Color" (shader, queue,
  // keywords, every other property): they share a draw, each instance
  // tinted with its own colour. Never 0.
  uint64_t look() const;
  // What an instance of this material is tinted with: "_Color", else white.
  Color tint() const;
  // Bumped by every change, so a cache can tell at a glance that nothing did.
  uint32_t version() const { return version_; }

 private:
  struct Property {
    std::string name;
    enum class Kind { Float, Color, Texture } kind;
    float f = 0.f;
    Color c;
    Texture* t = nullptr;
  };
  Property* Find(std::string_view name);
  const Property* Find(std::string_view name) const;
  Property& Slot(std::string_view name, Property::Kind kind);
  void ResetProperties();
  void SyncContentFields();

  // Content form; the property list below is what counts at run time.
  std::string shader_ = "standard";
  RenderMode mode_ = RenderMode::Opaque;
  Color color_ = Color::White();
  Texture* texture_ = nullptr;
  int queue_ = -1;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::vector<std::string> keywords_;

  std::vector<Property> props_;
  uint64_t id_;
  void Touched() {
    look_ = 0;
    ++version_;
  }
  mutable uint64_t look_ = 0;  // 0: to be worked out again
  uint32_t version_ = 0;
  // tint() is asked of every instance drawn: kept while the version holds.
  mutable Color tint_;
  mutable uint32_t tint_version_ = ~0u;
  bool alpha_tested_ = false;
};

}  // namespace engine
